#pragma once

#include <memory>
#include <string>

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>

#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptStep.h"
#include "ui/scripteditor/OcrLanguageCatalog.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/scripteditor/StepFieldWidgets.h"

namespace kelvora::ui {

// A preset of one step per brick, with no texts.
inline ScriptPreset presetOf(std::vector<BrickType> bricks, std::string name = "Sign in") {
    ScriptPreset p;
    p.id = Uuid::generate();
    p.name = name;
    p.presetDescription = name + " described";
    for (auto b : bricks) {
        PresetStep s;
        s.id = Uuid::generate();
        s.brickType = b;
        p.steps.push_back(s);
    }
    return p;
}

// The default locale for what is built inside the scope.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedDefaultLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// A step card over a step the test owns, with a small fixed list of recognition languages.
struct CardBed {
    explicit CardBed(ScriptStep initial, bool isPreflight = false, bool isReadOnly = false)
        : step(std::move(initial)) {
        card = std::make_unique<ScriptStepView>(
            StepBinding{[this] { return step; },
                        [this](ScriptStep s) {
                            step = std::move(s);
                            ++writes;
                        }},
            7, isPreflight, isReadOnly, [this] { ++deletes; }, [this] { ++duplicates; });
        card->setLanguageCatalog(&languages);
    }
    static ScriptStep blank(BrickType brick) {
        ScriptStep s;
        s.id = Uuid::generate();
        s.brickType = brick;
        return s;
    }

    CardBed& expand() {
        card->setExpanded(true);
        return *this;
    }
    template <class T = QWidget>
    T* find(const QString& name) const {
        return card->findChild<T*>(name);
    }
    bool shows(const QString& name) const {
        QWidget* w = find(name);
        return w && w->isVisibleTo(card.get());
    }
    bool flagged(const QString& key) const {
        auto* group = find<StepFieldGroup>(QStringLiteral("group.") + key);
        return group && group->isFlagged();
    }
    // Selects the field's text and types over it, one edit per key; an empty text clears it.
    void type(const QString& name, const QString& text) {
        auto* field = find<QLineEdit>(name);
        if (!field) {
            ADD_FAILURE() << "no field " << name.toStdString();
            return;
        }
        if (text.isEmpty()) return clear(name);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void clear(const QString& name) {
        auto* field = find<QLineEdit>(name);
        if (!field || field->text().isEmpty()) return;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // The step changed outside the card.
    void change(const std::function<void(ScriptStep&)>& edit) {
        edit(step);
        card->refresh();
    }

    ScriptStep step;
    int writes = 0;
    int deletes = 0;
    int duplicates = 0;
    OcrLanguageCatalog languages{{"en-US", "ja", "de-DE", "zh-Hans"}, "en"};
    std::unique_ptr<ScriptStepView> card;
};

} // namespace kelvora::ui
