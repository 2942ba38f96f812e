#pragma once

#include <functional>

#include <QWidget>

namespace kelvora::ui {

class SuiteDriverView;

// The Test Driver's top-level window around its content. A user's close is refused and handed
// to the close handler, which decides; without a handler (a close the host makes itself) the
// window just closes. It deletes itself once closed.
class SuiteDriverWindow final : public QWidget {
public:
    explicit SuiteDriverWindow(SuiteDriverView* content, QWidget* parent = nullptr);

    SuiteDriverView& content() const { return *content_; }
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    void detachCloseHandler() { closeHandler_ = nullptr; }

private:
    void closeEvent(QCloseEvent* event) override;

    SuiteDriverView* content_;
    std::function<void()> closeHandler_;
};

} // namespace kelvora::ui
