/*
 * Registers system-wide key combinations on X11 by grabbing keys on the root window through libxcb
 * functions found at run time through XcbLibrary, and turns matching key presses into
 * Activated(id) signals. Register maps a Qt key to a keysym, the keysym to a keycode of the
 * current keyboard mapping and the Qt modifiers to X modifier bits, then grabs the combination
 * once for each Caps Lock and Num Lock variant. Each successful grab is recorded in Data::grabs.
 * Data, installed as a native event filter after the first real grab, compares root-window key
 * presses with that list. In test mode registrations are only recorded, and Trigger emits the
 * signal directly.
 */
#include "platform/GlobalHotKeys.h"
#include "platform/XcbLibrary.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {
// Function pointers typed from the xcb headers, so calls are checked against the real signatures
// even though the library is resolved at run time.
struct XcbApi
{
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype(&xcb_grab_key_checked) grabKeyChecked = nullptr;
    decltype(&xcb_ungrab_key) ungrabKey = nullptr;
    decltype(&xcb_request_check) requestCheck = nullptr;
    decltype(&xcb_get_keyboard_mapping) keyboardMapping = nullptr;
    decltype(&xcb_get_keyboard_mapping_reply) keyboardMappingReply = nullptr;
    decltype(&xcb_get_keyboard_mapping_keysyms) keyboardMappingKeysyms = nullptr;
    decltype(&xcb_get_modifier_mapping) modifierMapping = nullptr;
    decltype(&xcb_get_modifier_mapping_reply) modifierMappingReply = nullptr;
    decltype(&xcb_get_modifier_mapping_keycodes) modifierMappingKeycodes = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    bool loaded = false;
};

const XcbApi& Xcb()
{
    // Built once on the first call. The && chain stops at the first symbol that cannot be
    // resolved, leaving loaded false and the later pointers null.
    static const XcbApi api = [] {
        XcbApi a;
        a.loaded = XcbLibrary::Resolve("xcb_get_setup", a.getSetup) &&
                   XcbLibrary::Resolve("xcb_setup_roots_iterator", a.rootsIterator) &&
                   XcbLibrary::Resolve("xcb_grab_key_checked", a.grabKeyChecked) &&
                   XcbLibrary::Resolve("xcb_ungrab_key", a.ungrabKey) &&
                   XcbLibrary::Resolve("xcb_request_check", a.requestCheck) &&
                   XcbLibrary::Resolve("xcb_get_keyboard_mapping", a.keyboardMapping) &&
                   XcbLibrary::Resolve("xcb_get_keyboard_mapping_reply", a.keyboardMappingReply) &&
                   XcbLibrary::Resolve("xcb_get_keyboard_mapping_keysyms", a.keyboardMappingKeysyms) &&
                   XcbLibrary::Resolve("xcb_get_modifier_mapping", a.modifierMapping) &&
                   XcbLibrary::Resolve("xcb_get_modifier_mapping_reply", a.modifierMappingReply) &&
                   XcbLibrary::Resolve("xcb_get_modifier_mapping_keycodes", a.modifierMappingKeycodes) &&
                   XcbLibrary::Resolve("xcb_flush", a.flush);
        return a;
    }();
    return api;
}

// Only these bits are compared with a key press, so lock bits and any other modifiers in the event
// state never prevent a match.
constexpr std::uint16_t usedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr xcb_keysym_t numLockKeysym = 0xff7f;

// Alt maps to Mod1 and Meta to Mod4; other Qt modifiers, such as the keypad flag, add nothing.
std::uint16_t XModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// X keysyms of the keys a service combination may use; 0 when the key has none here.
xcb_keysym_t Keysym(Qt::Key key)
{
    // Letter keys map to the lowercase letter keysyms, whose values equal their ASCII codes.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
    // Printable ASCII keys share their code with their keysym.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return static_cast<xcb_keysym_t>(key);
    // The function keys have consecutive keysyms, counted from the one for F1.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return static_cast<xcb_keysym_t>(0xffbe + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    default:
        return 0;
    }
}
} // namespace

// Holds the connection, the root window, the Num Lock bit and the list of active grabs, and also
// serves as the native event filter that reads key presses.
struct GlobalHotKeys::Data : QAbstractNativeEventFilter
{
    struct Grab
    {
        int id;
        std::uint16_t modifiers;
        xcb_keycode_t keycode;
    };

    GlobalHotKeys* owner = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    // The modifier bit that Num Lock is mapped to, or 0 when it is not mapped.
    std::uint16_t numLockMask = 0;
    // Entries in test mode carry modifiers and keycode 0.
    std::vector<Grab> grabs;
    bool filterInstalled = false;

    bool Connect();
    xcb_keycode_t Keycode(xcb_keysym_t keysym) const;
    std::uint16_t FindNumLockMask() const;
    std::vector<std::uint16_t> LockVariants() const;
    bool GrabAll(std::uint16_t modifiers, xcb_keycode_t keycode);
    void UngrabAll(std::uint16_t modifiers, xcb_keycode_t keycode);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit of response_type marks events sent by another client and is masked off
        // before the type is compared.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        // Grabs are made on the root window, so only presses reported for it can belong to a
        // registered combination.
        if (press->event != root)
            return false;
        // Lock bits are stripped here, so a press made with Caps Lock on matches the grab recorded
        // with the bare mask.
        const std::uint16_t modifiers = press->state & usedModifiers;
        for (const Grab& grab : grabs) {
            if (grab.keycode == press->detail && grab.modifiers == modifiers) {
                emit owner->Activated(grab.id);
                // The first matching grab is signalled and the event is consumed, so Qt does not
                // process it further.
                return true;
            }
        }
        return false;
    }
};

bool GlobalHotKeys::Data::Connect()
{
    // Repeat calls reuse the first connection; on failure nothing is stored, and a later call
    // tries again.
    if (connection)
        return true;
    // Fails when the application does not run on X11, or when the xcb functions could not be
    // resolved.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !Xcb().loaded)
        return false;
    connection = x11->connection();
    // Grabs use the root window of the first screen in the server setup.
    root = Xcb().rootsIterator(Xcb().getSetup(connection)).data->root;
    // The Num Lock bit is looked up once here, at the first connect.
    numLockMask = FindNumLockMask();
    return true;
}

xcb_keycode_t GlobalHotKeys::Data::Keycode(xcb_keysym_t keysym) const
{
    const xcb_setup_t* setup = Xcb().getSetup(connection);
    // The whole keyboard mapping from the lowest to the highest keycode is requested in one round
    // trip.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = Xcb().keyboardMappingReply(
        connection, Xcb().keyboardMapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* keysyms = Xcb().keyboardMappingKeysyms(reply);
    const int perKeycode = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    // The first keycode carrying the keysym in any of its columns wins. The inner break ends only
    // the row, and the !found test stops the outer loop.
    for (int i = 0; i < count && !found; ++i)
        for (int j = 0; j < perKeycode; ++j)
            if (keysyms[i * perKeycode + j] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
                break;
            }
    // xcb replies are allocated with malloc and must be released with free.
    std::free(reply);
    return found;
}

// Finds the keycode that produces Num Lock, then searches the 8 rows of the modifier mapping
// (Shift, Lock, Control, Mod1 to Mod5) for it. The row index gives the bit, e.g. Num Lock on Mod2
// in row 4 gives 1 << 4.
std::uint16_t GlobalHotKeys::Data::FindNumLockMask() const
{
    const xcb_keycode_t numLock = Keycode(numLockKeysym);
    if (!numLock)
        return 0;
    xcb_get_modifier_mapping_reply_t* reply =
        Xcb().modifierMappingReply(connection, Xcb().modifierMapping(connection), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* keycodes = Xcb().modifierMappingKeycodes(reply);
    std::uint16_t mask = 0;
    // Each row lists keycodes_per_modifier keycodes, and the search stops at the first row that
    // holds Num Lock.
    for (int modifier = 0; modifier < 8 && !mask; ++modifier)
        for (int k = 0; k < reply->keycodes_per_modifier; ++k)
            if (keycodes[modifier * reply->keycodes_per_modifier + k] == numLock)
                mask = static_cast<std::uint16_t>(1u << modifier);
    std::free(reply);
    return mask;
}

// The server matches the modifier state exactly, so Caps Lock and Num Lock would hide the
// combination unless it is grabbed with every combination of the two as well.
std::vector<std::uint16_t> GlobalHotKeys::Data::LockVariants() const
{
    // Plain and Caps Lock always; with a Num Lock bit, also Num Lock and both locks together,
    // making four grabs per combination.
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLockMask) {
        variants.push_back(numLockMask);
        variants.push_back(static_cast<std::uint16_t>(numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

bool GlobalHotKeys::Data::GrabAll(std::uint16_t modifiers, xcb_keycode_t keycode)
{
    const std::vector<std::uint16_t> variants = LockVariants();
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // A checked request makes the server's refusal come back as an error. Asynchronous modes
        // keep the keyboard and pointer from being frozen while the grab is active.
        const xcb_void_cookie_t cookie = Xcb().grabKeyChecked(
            connection, 0, root, modifiers | variants[i], keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = Xcb().requestCheck(connection, cookie)) {
            // Another program holds the combination.
            std::free(error);
            // The variants grabbed earlier in this call are released, so a refused combination
            // leaves no partial grab behind.
            for (std::size_t done = 0; done < i; ++done)
                Xcb().ungrabKey(connection, keycode, root, modifiers | variants[done]);
            Xcb().flush(connection);
            return false;
        }
    }
    return true;
}

void GlobalHotKeys::Data::UngrabAll(std::uint16_t modifiers, xcb_keycode_t keycode)
{
    if (!connection)
        return; // a registration of the test mode
    for (std::uint16_t variant : LockVariants())
        Xcb().ungrabKey(connection, keycode, root, modifiers | variant);
    // xcb_ungrab_key is only buffered, so the flush sends the ungrabs to the server at once.
    Xcb().flush(connection);
}

// d is owned by this object and deleted in the destructor.
GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent), d(new Data)
{
    d->owner = this;
}

GlobalHotKeys::~GlobalHotKeys()
{
    // The grabs are released first, while d and its connection still exist, and then the filter is
    // removed before d is deleted.
    UnregisterAll();
    if (d->filterInstalled && qGuiApp)
        qGuiApp->removeNativeEventFilter(d);
    delete d;
}

namespace {
// Shared by every GlobalHotKeys object in the process.
bool testMode = false;
}

void GlobalHotKeys::SetTestMode(bool on)
{
    testMode = on;
}

bool GlobalHotKeys::Registered(int id) const
{
    return std::any_of(d->grabs.begin(), d->grabs.end(),
                       [id](const Data::Grab& grab) { return grab.id == id; });
}

bool GlobalHotKeys::Register(int id, Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    // Registering an id again first releases its previous combination.
    Unregister(id);
    if (testMode) {
        // In test mode nothing is grabbed; Registered reports the id, and Trigger stands in for
        // the key press.
        d->grabs.push_back({id, 0, 0});
        return true;
    }
    const xcb_keysym_t keysym = Keysym(key);
    // Returns false without recording anything when the key has no keysym here, X11 is
    // unavailable, no keycode carries the keysym, or the server refuses the grab.
    if (!keysym || !d->Connect())
        return false;
    const xcb_keycode_t keycode = d->Keycode(keysym);
    if (!keycode)
        return false;
    const std::uint16_t mask = XModifiers(modifiers);
    if (!d->GrabAll(mask, keycode))
        return false;
    d->grabs.push_back({id, mask, keycode});
    // Connect succeeded, which requires qGuiApp, so the filter can be installed here; this happens
    // only once.
    if (!d->filterInstalled) {
        qGuiApp->installNativeEventFilter(d);
        d->filterInstalled = true;
    }
    return true;
}

void GlobalHotKeys::Unregister(int id)
{
    // Every entry with this id is released and removed, and an unknown id changes nothing.
    for (auto it = d->grabs.begin(); it != d->grabs.end();) {
        if (it->id == id) {
            d->UngrabAll(it->modifiers, it->keycode);
            it = d->grabs.erase(it);
        } else {
            ++it;
        }
    }
}

void GlobalHotKeys::UnregisterAll()
{
    for (const Data::Grab& grab : d->grabs)
        d->UngrabAll(grab.modifiers, grab.keycode);
    d->grabs.clear();
}

// Emits the same signal as a matching key press, without any key being pressed.
void GlobalHotKeys::Trigger(int id)
{
    emit Activated(id);
}

#include "moc_GlobalHotKeys.cpp"
