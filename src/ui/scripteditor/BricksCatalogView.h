#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "domain/script/BrickType.h"
#include "ui/base/Theme.h"

class QStackedWidget;
class QTreeWidget;

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class ClipboardService;
class Toast;

// What the catalogue's detail page says about a brick, as data.
class BrickCatalogFacts {
public:
    struct ContextBadge {
        std::string text; // English key
        std::string_view symbol;
        NamedColor color;
    };
    struct Caveat {
        std::string headline; // English key
        std::string explanation;
    };

    // "Produces Element" and "Requires Found Element" as flagged, else "Independent".
    static std::vector<ContextBadge> contextBadges(BrickType brick);
    static std::optional<Caveat> caveat(BrickType brick);
};

// The detail page of one brick: header, description with its caveat, parameters, context.
class BrickTypeDetailView : public QWidget {
    Q_OBJECT

public:
    explicit BrickTypeDetailView(BrickType brick, QWidget* parent = nullptr);
    BrickType brickType() const { return brick_; }

private:
    BrickType brick_;
};

// The help page shown while no brick is selected; its contact link copies the address and
// confirms it for 1.5 s, measured from the first of repeated copies.
class BricksCatalogEmptyState : public QWidget {
    Q_OBJECT

public:
    BricksCatalogEmptyState(std::string contactAddress, ClipboardService& clipboard, Scheduler& scheduler,
                            QWidget* parent = nullptr);
    void copyContactAddress();
    bool showsCopiedToast() const;

private:
    std::string contactAddress_;
    ClipboardService& clipboard_;
    Toast* toast_ = nullptr;
};

// The brick catalogue screen: the bricks by category beside the detail of the selected one,
// or the help page while none is selected. Each visit starts with nothing selected.
class BricksCatalogView : public QWidget {
    Q_OBJECT

public:
    BricksCatalogView(std::string contactAddress, ClipboardService& clipboard, Scheduler& scheduler,
                      QWidget* parent = nullptr);

    std::optional<BrickType> selectedType() const { return selected_; }
    void select(std::optional<BrickType> brick);

    // The developer's contact address of this build's configuration.
    static std::string configuredContactAddress();
    // The detail's parameter line: the brick's parameters by the titles of its step panel.
    static QString parameterLabels(BrickType brick);

protected:
    // Leaving the screen forgets the selection, so every visit starts on the help page.
    void hideEvent(QHideEvent* event) override;

private:
    void showDetail();

    std::string contactAddress_;
    ClipboardService& clipboard_;
    Scheduler& scheduler_;
    QTreeWidget* list_ = nullptr;
    QWidget* detailPane_ = nullptr;
    QWidget* detail_ = nullptr;
    std::optional<BrickType> selected_;
};

} // namespace kelvora::ui
