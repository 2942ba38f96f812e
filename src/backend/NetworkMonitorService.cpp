/*
 * Carries network changes from GIO to an observable connected flag. The source runs a GLib main
 * loop on its own thread and passes each report to a handler, which updates the service's state
 * and so calls its observers on that thread. Start and stop can alternate; cancelling joins the
 * thread, so neither stop nor cancel may be called from a handler or an observer.
 */
#include "backend/NetworkMonitorService.h"

#include <gio/gio.h>

namespace kelvora {

struct GioNetworkPathSource::Loop {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
};

GioNetworkPathSource::GioNetworkPathSource() = default;

GioNetworkPathSource::~GioNetworkPathSource() { cancel(); }

namespace {

// Gives the C callback one pointer to the handler. It lives on the thread's stack, so the signal
// is disconnected before that function returns.
struct Reporter {
    NetworkPathSource::Handler handler;
};

void onNetworkChanged(GNetworkMonitor*, gboolean available, gpointer data) {
    static_cast<Reporter*>(data)->handler(NetworkPath{available != FALSE});
}

// A monitor of its own, bound to the calling thread's main context (the process-wide default
// monitor reports on whichever context first asked for it).
GNetworkMonitor* newMonitor() {
    // The default monitor is asked only for its concrete type, from which a second instance is
    // made. Either way the caller gets one reference to release.
    GNetworkMonitor* shared = g_network_monitor_get_default();
    GError* error = nullptr;
    auto* own = static_cast<GNetworkMonitor*>(g_initable_new(G_OBJECT_TYPE(shared), nullptr, &error, nullptr));
    if (error) g_error_free(error);
    return own ? own : static_cast<GNetworkMonitor*>(g_object_ref(shared));
}

} // namespace

void GioNetworkPathSource::start(Handler handler) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    auto loop = std::make_shared<Loop>();
    loop->context = g_main_context_new();
    loop->loop = g_main_loop_new(loop->context, FALSE);
    loop_ = loop;
    thread_ = std::thread([loop, handler = std::move(handler)] {
        // Must come before the monitor is created, so that its signals are delivered on this
        // thread's loop.
        g_main_context_push_thread_default(loop->context);
        Reporter reporter{handler};
        GNetworkMonitor* monitor = newMonitor();
        const gulong id = g_signal_connect(monitor, "network-changed", G_CALLBACK(onNetworkChanged), &reporter);
        // The signal is already connected, so a change after this first report is not missed.
        reporter.handler(NetworkPath{g_network_monitor_get_network_available(monitor) != FALSE});
        g_main_loop_run(loop->loop);
        g_signal_handler_disconnect(monitor, id);
        g_object_unref(monitor);
        g_main_context_pop_thread_default(loop->context);
    });
}

void GioNetworkPathSource::cancel() {
    std::thread thread;
    std::shared_ptr<Loop> loop;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
        // Taking both out under the lock means a second cancel finds no thread and returns, and
        // the GLib objects are released just once.
        loop = std::exchange(loop_, nullptr);
    }
    if (!thread.joinable()) return;
    // An idle source runs inside the loop, so the quit also ends a loop that starts later.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
    }, loop->loop, nullptr);
    g_source_attach(quit, loop->context);
    g_source_unref(quit);
    // The thread uses the loop and context to its last line, so they are released only after the
    // join, which happens outside the lock.
    thread.join();
    g_main_loop_unref(loop->loop);
    g_main_context_unref(loop->context);
}

// Held by shared pointer so that the handler can keep a weak one and do nothing once the service
// is gone.
struct NetworkMonitorService::State {
    explicit State(AppLogger l) : logger(std::move(l)) {}
    AppLogger logger;
    ObservableValue<bool> connected{true};
    ObservableValue<bool> running{false};
    std::mutex lifecycle; // start and stop, one at a time
};

NetworkMonitorService::NetworkMonitorService(std::unique_ptr<NetworkPathSource> source, AppLogger logger)
    : state_(std::make_shared<State>(std::move(logger))), source_(std::move(source)) {}

NetworkMonitorService::~NetworkMonitorService() {
    // No report reaches a service that is gone.
    source_->cancel();
}

bool NetworkMonitorService::isConnected() const { return state_->connected.get(); }
bool NetworkMonitorService::isRunning() const { return state_->running.get(); }
Signal<const bool&>& NetworkMonitorService::isConnectedChanged() { return state_->connected.changed; }
Signal<const bool&>& NetworkMonitorService::isRunningChanged() { return state_->running.changed; }

void NetworkMonitorService::start() {
    std::lock_guard lock(state_->lifecycle);
    if (state_->running.get()) return;
    // Set before the source starts, so observers see running turn true before any report of this
    // run.
    state_->running.set(true);
    state_->logger.info("Network monitor starting");
    std::weak_ptr<State> weak = state_;
    source_->start([weak](const NetworkPath& path) {
        const auto state = weak.lock();
        if (!state) return;
        if (state->connected.set(path.satisfied))
            state->logger.info(std::string("Network status changed: ") + (path.satisfied ? "connected" : "disconnected"));
    });
}

void NetworkMonitorService::stop() {
    std::lock_guard lock(state_->lifecycle);
    if (!state_->running.get()) return;
    state_->running.set(false);
    // Joins the source's thread while lifecycle is held, so a concurrent start waits until the old
    // run has ended. The connected flag keeps its last value.
    source_->cancel();
    state_->logger.info("Network monitor stopped");
}

} // namespace kelvora
