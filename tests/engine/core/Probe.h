#pragma once
// A component that writes every hook it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace test {

struct Probe : engine::Component {
    explicit Probe(std::vector<std::string>* journal, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}
    std::string field;  // set by layouts after AddComponent; Awake must see it
    void Awake() override { Note("Awake" + (field.empty() ? "" : "(" + field + ")")); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void Note(const std::string& what) { journal_->push_back(tag_.empty() ? what : tag_ + ":" + what); }

    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace test
