#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace kelvora::ui {

class SessionTagChip;

// The form of a new session tag: a name of at most 16 characters, a colour from a fixed
// palette, a preview chip and "Create". It creates nothing itself: "Create" hands the trimmed
// name and the chosen colour to `onCreate`; whoever presents it closes and clears it.
class SessionTagConstructorPopover : public QFrame {
public:
    using OnCreate = std::function<void(const std::string& name, const std::string& colorHex)>;

    static constexpr std::size_t maxNameLength = 16;
    static constexpr std::array<std::string_view, 12> palette{
        "#FF3B30", "#FF9500", "#FFCC00", "#34C759", "#00C7BE", "#30B0C7",
        "#007AFF", "#5856D6", "#AF52DE", "#FF2D55", "#8E8E93", "#1C1C1E"};

    explicit SessionTagConstructorPopover(OnCreate onCreate, std::string colorHex = std::string(palette[0]),
                                          QWidget* parent = nullptr);

    // The first 16 user-perceived characters of `name`.
    static std::string cutName(std::string_view name);
    // The name handed to `onCreate`: trimmed of blanks and line breaks.
    static std::string trimmedName(std::string_view name);

    std::string name() const;
    void setName(const std::string& name);
    const std::string& colorHex() const { return colorHex_; }
    void setColorHex(std::string colorHex);
    // The palette entry whose ring shows (exact comparison), or -1.
    int selectedSwatch() const;
    void create();

    QLineEdit* nameField() const { return nameField_; }
    SessionTagChip* preview() const { return preview_; }
    QPushButton* createButton() const { return create_; }

private:
    void nameEdited();
    void render();

    OnCreate onCreate_;
    std::string colorHex_;
    QLineEdit* nameField_;
    SessionTagChip* preview_;
    QPushButton* create_;
    std::array<QWidget*, palette.size()> swatches_{};
};

} // namespace kelvora::ui
