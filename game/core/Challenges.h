#pragma once
// One sponsored challenge of the title data's "DesafiosDisponibles" list. Texts that hold numbers or
// flags ("si", "no") stay texts; their readers compare or parse them.
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace game {

struct Challenges {
    std::string Nombre;
    std::string Id;
    int CoolDownDesafioMinutos = 0;
    int PuntosBasicos = 0;
    std::string DesafioFinaliza;
    int HoraDeFinalizacion = 0;
    int BonusRacha = 0;
    int BonusTiempo = 0;
    std::string Prendido;
    std::string DescripcionDesafio;
    int RecompensaTickets = 0;
    int Priority = 0;
    int PreguntasAResponder = 0;
    float TiempoParaResponder = 0;  // seconds; 0 or less: no limit
    std::string LinkIconoDesafio;
    std::string LinkImagenMarca;
    std::string LinkImagenAdentroDesafio;
    std::string LinkImagenFinalDelDesafio;
    bool TieneLeaderboard = false;
    bool PreguntasServer = false;
    std::string LinkVideo;
    std::string esLinkWeb;
    std::string LinkWeb;
    std::string TextoBotonWeb;   // "{tickets}" in it stands for RecompensaBotonWeb, written out
    int RecompensaBotonWeb = 1;  // tickets of the call to action; records without it pay one
    std::string ImagenBotonWeb;
    std::string CallToAction;
    // The categories its questions come from (names of the question bank, accents optional); empty or
    // missing, as in older records: every category.
    std::vector<std::string> Categorias;
};
JSON_RECORD(Challenges, Nombre, Id, CoolDownDesafioMinutos, PuntosBasicos, DesafioFinaliza,
            HoraDeFinalizacion, BonusRacha, BonusTiempo, Prendido, DescripcionDesafio, RecompensaTickets,
            Priority, PreguntasAResponder, TiempoParaResponder, LinkIconoDesafio, LinkImagenMarca,
            LinkImagenAdentroDesafio, LinkImagenFinalDelDesafio, TieneLeaderboard, PreguntasServer, LinkVideo,
            esLinkWeb, LinkWeb, TextoBotonWeb, RecompensaBotonWeb, ImagenBotonWeb, CallToAction, Categorias)

}  // namespace game
