#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QWidget>

namespace kelvora::ui {

// The colour of a tag's hex string (see SessionTag::rgb); the standard grey when it reads as none.
QColor sessionTagColor(std::string_view colorHex);

// One session tag as a small coloured label: white caption text on the tag's colour, a thin
// outline, a stronger one when active.
class SessionTagChip : public QWidget {
public:
    SessionTagChip(std::string name, std::string colorHex, bool isActive, QWidget* parent = nullptr);

    void setName(std::string name);
    void setColorHex(std::string colorHex);
    void setActive(bool active);

    const std::string& name() const { return name_; }
    const std::string& colorHex() const { return colorHex_; }
    bool isActive() const { return isActive_; }
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    std::string colorHex_;
    bool isActive_ = false;
};

} // namespace kelvora::ui
