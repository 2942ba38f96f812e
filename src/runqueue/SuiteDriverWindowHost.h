#pragma once

namespace kelvora {

// The window system's side of the Test Driver window, as the window coordinator drives it.
// Its functions may be called from any thread; a host whose windows live on a UI thread hands
// the work over to it.
//
// A user's close request goes to SuiteDriverWindowCoordinator::confirmClose, which may refuse
// it; a close it grants is reported to SuiteDriverWindowCoordinator::handleWindowClosedByUser.
// Closes made through closeWindow are reported to no one.
class SuiteDriverWindowHost {
public:
    virtual ~SuiteDriverWindowHost() = default;
    // Builds a new window with fresh content and brings it forward; `activate` makes it the
    // key window of an activated application.
    virtual void openWindow(bool activate) = 0;
    // Brings the open window forward; without `activate` it neither becomes key nor
    // activates the application.
    virtual void bringForward(bool activate) = 0;
    // Drops the window's content and closes it.
    virtual void closeWindow() = 0;
};

} // namespace kelvora
