/*
 * Fixed caption lists, held as compile-time constants that any including file can read without
 * creating an object. Register sends the selected caption itself as genre and province, not its
 * index, so the spelling here matters down to capitals and accents.
 */
#pragma once
// The captions the registration form offers for gender and province; the account API accepts exactly
// these (server/accounts/Registration.cpp holds the same lists).
#include <array>

namespace game {

// Static constexpr members are implicitly inline since C++17, so the lists need no definition in a
// source file.
struct RegistrationOptions {
    // A changed caption must change on the server as well, or a choice offered here would no
    // longer match there.
    static constexpr std::array<const char*, 4> kGenres = {"Femenino", "Masculino", "No binario",
                                                           "Prefiero no decir"};
    // The size is written out and has to follow the list. One entry too many does not compile, but
    // one too few does, and leaves a null pointer at the end for whoever loops over the array.
    static constexpr std::array<const char*, 24> kProvinces = {"Buenos Aires",
                                                               "Ciudad Autónoma de Buenos Aires",
                                                               "Catamarca",
                                                               "Chaco",
                                                               "Chubut",
                                                               "Córdoba",
                                                               "Corrientes",
                                                               "Entre Ríos",
                                                               "Formosa",
                                                               "Jujuy",
                                                               "La Pampa",
                                                               "La Rioja",
                                                               "Mendoza",
                                                               "Misiones",
                                                               "Neuquén",
                                                               "Río Negro",
                                                               "Salta",
                                                               "San Juan",
                                                               "San Luis",
                                                               "Santa Cruz",
                                                               "Santa Fe",
                                                               "Santiago del Estero",
                                                               "Tierra del Fuego",
                                                               "Tucumán"};
};

}  // namespace game
