#include "host/x11/x11_shm.h"

#include <chrono>
#include <mutex>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <dlfcn.h>

#include "host/dl_symbol.h"

namespace vq {

namespace {

struct ShmLibrary {
    bool loaded = false;
    Bool (*query_extension)(Display *) = nullptr;
    int (*get_event_base)(Display *) = nullptr;
    XImage *(*create_image)(Display *, Visual *, unsigned depth, int format, char *data, XShmSegmentInfo *,
                            unsigned width, unsigned height) = nullptr;
    Bool (*attach)(Display *, XShmSegmentInfo *) = nullptr;
    Bool (*detach)(Display *, XShmSegmentInfo *) = nullptr;
    Bool (*put_image)(Display *, Drawable, GC, XImage *, int src_x, int src_y, int dst_x, int dst_y,
                      unsigned width, unsigned height, Bool send_event) = nullptr;
};

const ShmLibrary &shm() {
    static ShmLibrary l;
    static std::once_flag once;
    std::call_once(once, [] {
        // Never unloaded: Xlib keeps the extension's hooks on open displays.
        void *library = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        l.loaded = dl_resolve(library, l.query_extension, "XShmQueryExtension") &&
                   dl_resolve(library, l.get_event_base, "XShmGetEventBase") &&
                   dl_resolve(library, l.create_image, "XShmCreateImage") &&
                   dl_resolve(library, l.attach, "XShmAttach") && dl_resolve(library, l.detach, "XShmDetach") &&
                   dl_resolve(library, l.put_image, "XShmPutImage");
    });
    return l;
}

// Xlib's error handler is one for the whole process. While an attach is
// checked, errors of that display's MIT-SHM requests are noted here and all
// others go to the handler that was installed before.
struct AttachCheck {
    std::mutex mutex;  // one check at a time
    Display *display = nullptr;
    int major_opcode = 0;
    bool refused = false;
    XErrorHandler previous = nullptr;
};
AttachCheck attach_check;

int note_attach_error(Display *display, XErrorEvent *error) {
    if (display == attach_check.display && error->request_code == attach_check.major_opcode) {
        attach_check.refused = true;
        return 0;
    }
    return attach_check.previous ? attach_check.previous(display, error) : 0;
}

// The server's refusal arrives only as an error after the next round trip.
bool server_attaches(Display *display, XShmSegmentInfo *segment) {
    int major = 0, first_event = 0, first_error = 0;
    if (!XQueryExtension(display, "MIT-SHM", &major, &first_event, &first_error)) return false;
    std::lock_guard guard(attach_check.mutex);
    XSync(display, False);  // errors of earlier requests are not the attach's
    attach_check.display = display;
    attach_check.major_opcode = major;
    attach_check.refused = false;
    attach_check.previous = XSetErrorHandler(note_attach_error);
    bool sent = shm().attach(display, segment);
    XSync(display, False);
    XSetErrorHandler(attach_check.previous);
    attach_check.display = nullptr;
    return sent && !attach_check.refused;
}

bool usable(const X11Window &w) { return w.display && !w.lost; }

void free_local(X11SharedImage &s) {
    if (s.segment.shmaddr && s.segment.shmaddr != reinterpret_cast<char *>(-1)) shmdt(s.segment.shmaddr);
    if (s.image) {
        s.image->data = nullptr;  // the segment, detached above
        XDestroyImage(s.image);
    }
    s = X11SharedImage{};
}

Bool is_completion(Display *, XEvent *event, XPointer arg) {
    auto *s = reinterpret_cast<X11SharedImage *>(arg);
    return event->type == s->completion_type &&
           reinterpret_cast<XShmCompletionEvent *>(event)->shmseg == s->segment.shmseg;
}

// A local server copies a full picture in a few milliseconds; far longer
// means the request failed and no completion will come.
constexpr auto COMPLETION_LIMIT = std::chrono::milliseconds(250);

constexpr long SMALL_BAND_BYTES = 4 * 1024;

// One completion, for the oldest put still awaited; completions come in
// the order of the puts.
bool wait_for_completion(X11SharedImage &s, X11Window &w, std::chrono::steady_clock::time_point deadline) {
    XEvent event;
    while (!w.lost) {
        if (XCheckIfEvent(w.display, &event, is_completion, reinterpret_cast<XPointer>(&s))) return true;
        if (!x11_wait_readable(w.display, deadline)) return false;
    }
    return false;
}

}  // namespace

int x11_shared_image_create(X11SharedImage &s, X11Window &w, int width, int height) {
    s = X11SharedImage{};
    s.segment.shmid = -1;
    const ShmLibrary &l = shm();
    if (!usable(w) || !l.loaded || !l.query_extension(w.display)) return -1;
    s.image = l.create_image(w.display, w.visual, static_cast<unsigned>(w.visual_depth), ZPixmap, nullptr,
                             &s.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!s.image) return -1;
    size_t bytes = static_cast<size_t>(s.image->bytes_per_line) * static_cast<size_t>(height);
    s.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s.segment.shmid < 0) {
        free_local(s);
        return -1;
    }
    s.segment.shmaddr = s.image->data = static_cast<char *>(shmat(s.segment.shmid, nullptr, 0));
    s.segment.readOnly = False;
    bool mapped = s.segment.shmaddr != reinterpret_cast<char *>(-1);
    s.attached = mapped && server_attaches(w.display, &s.segment);
    // Marked for removal at once: the segment then goes away with its last
    // user, however the program ends.
    shmctl(s.segment.shmid, IPC_RMID, nullptr);
    if (!s.attached) {
        free_local(s);
        return -1;
    }
    s.completion_type = l.get_event_base(w.display) + ShmCompletion;
    s.pixels = reinterpret_cast<uint8_t *>(s.image->data);
    s.pitch = s.image->bytes_per_line;
    return 0;
}

void x11_shared_image_destroy(X11SharedImage &s, X11Window &w) {
    if (s.attached && usable(w)) {
        shm().detach(w.display, &s.segment);
        XSync(w.display, False);  // the server lets go before the memory does
    }
    free_local(s);
}

void x11_shared_image_send(X11SharedImage &s, X11Window &w, int first, int count) {
    if (!s.attached || !usable(w) || count <= 0) return;
    // A band of about a row costs less through the connection than the
    // completion it would need (three rows already cost more), and Xlib has
    // taken its pixels when the put returns: nothing is left to await.
    if (static_cast<long>(count) * s.pitch <= SMALL_BAND_BYTES) {
        x11_put_rows(w, s.pixels, s.pitch, first, count);
        return;
    }
    shm().put_image(w.display, w.window, w.gc, s.image, 0, first, w.offset_x, w.offset_y + first,
                    static_cast<unsigned>(s.image->width), static_cast<unsigned>(count), True);
    XFlush(w.display);
    ++s.in_flight;
    w.answer_due = true;
}

namespace {

bool await_completions(X11SharedImage &s, X11Window &w) {
    if (s.in_flight == 0) return true;
    if (!usable(w)) {
        s.in_flight = 0;  // the server reads nothing for a broken connection
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + COMPLETION_LIMIT;
    while (s.in_flight > 0) {
        if (!wait_for_completion(s, w, deadline)) {
            s.in_flight = 0;
            return false;
        }
        --s.in_flight;
    }
    return true;
}

}  // namespace

bool x11_shared_image_settle(X11SharedImage &s, X11Window &w) {
    const bool settled = await_completions(s, w);
    w.answer_due = false;
    return settled;
}

bool x11_shared_image_put(X11SharedImage &s, X11Window &w, int first, int count) {
    x11_shared_image_send(s, w, first, count);
    return x11_shared_image_settle(s, w);
}

}  // namespace vq
