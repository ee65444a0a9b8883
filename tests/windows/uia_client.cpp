// A UI Automation client, as a Windows screen reader is one, for the accessibility test:
//   uia_client tree TITLE       every top-level window named TITLE and all below it, a line an
//                               element: depth, control type, name, AutomationId,
//                               FullDescription, HelpText, focusable, focused (tab-separated)
//   uia_client watch TITLE SECONDS
//                               prints "ready", then a line an event: focus changes, text
//                               changes, windows opened, notifications; ends when the first
//                               window named TITLE is gone, or after SECONDS
// Lines are UTF-8. Written for what Wine's UI Automation core implements: elements are found
// with a walker over the true condition and read with GetCurrentPropertyValueEx.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <uiautomation.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Event handlers can print from UI Automation's own threads while Watch prints from the main one.
// Print holds this lock for a whole line, so two lines never mix.
std::mutex output;

// A length of -1 means null-terminated text, and WideCharToMultiByte then counts the null as well:
// L"ab" gives size 3 with -1 but 2 with length 2, which is why only the first case drops a
// character. Zero length returns early because the API treats it as an error, not as empty text.
std::string Utf8(const wchar_t* text, int length = -1) {
    if (text == nullptr || length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating null
    // A field holds no tab or line break of its own.
    for (char& c : out) {
        // Working byte by byte cannot split a character: in UTF-8 each byte of a multibyte
        // sequence is 0x80 or above. TopLevel compares titles after this replacement, so a tab in
        // a window's title matches a space in the one asked for.
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

void Print(const std::string& line) {
    std::lock_guard<std::mutex> lock(output);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is normally buffered in blocks, so without the flush a reader waiting for
    // "ready" or an event would see nothing until much later.
    std::fflush(stdout);
}

// TRUE asks UI Automation not to substitute a default for a property the element lacks. The value
// is then no BSTR, so a missing property and a failed read both come out as an empty field.
std::string Text(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT value;
    VariantInit(&value);
    std::string out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(id, TRUE, &value)) && value.vt == VT_BSTR) {
        out = Utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
    }
    // Frees the BSTR, or releases the object a property without support can return, so it runs
    // whatever the type was. The text has already been copied into out.
    VariantClear(&value);
    return out;
}

// Reads integer and boolean properties alike. VARIANT_TRUE is -1, so booleans are turned into 1 or
// 0 for the output. A failed read, a missing property or another type gives 0, which for the focus
// columns looks the same as false.
long Number(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT value;
    VariantInit(&value);
    long out = 0;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(id, TRUE, &value))) {
        if (value.vt == VT_I4) out = value.lVal;
        if (value.vt == VT_BOOL) out = value.boolVal != VARIANT_FALSE ? 1 : 0;
    }
    VariantClear(&value);
    return out;
}

std::string ControlType(IUIAutomationElement* element) {
    switch (Number(element, UIA_ControlTypePropertyId)) {
        case UIA_ButtonControlTypeId:
            return "Button";
        case UIA_EditControlTypeId:
            return "Edit";
        case UIA_TextControlTypeId:
            return "Text";
        case UIA_WindowControlTypeId:
            return "Window";
        case UIA_PaneControlTypeId:
            return "Pane";
        case UIA_TitleBarControlTypeId:
            return "TitleBar";
        case UIA_GroupControlTypeId:
            return "Group";
        case UIA_CustomControlTypeId:
            return "Custom";
        case UIA_ImageControlTypeId:
            return "Image";
        case UIA_DocumentControlTypeId:
            return "Document";
        default:
            // A type without a name here is printed as its numeric id, and one that cannot be read
            // as 0, so the column is never empty.
            return std::to_string(Number(element, UIA_ControlTypePropertyId));
    }
}

// The element's kind, name and AutomationId, as an event line names its sender.
std::string Who(IUIAutomationElement* element) {
    return ControlType(element) + "\t" + Text(element, UIA_NamePropertyId) + "\t" +
           Text(element, UIA_AutomationIdPropertyId);
}

// Both are set in main before TopLevel, Dump or Watch runs and released there at the end; the
// functions between only borrow them.
IUIAutomation* automation = nullptr;
IUIAutomationTreeWalker* walker = nullptr;

// Prints the element before its children, so a reader can rebuild the tree from the depths: a line
// at depth 2 belongs to the nearest line above it at depth 1. The element stays the caller's to
// release, while the children fetched here are released here.
void Dump(IUIAutomationElement* element, int depth) {
    Print(std::to_string(depth) + "\t" + Who(element) + "\t" +
          Text(element, UIA_FullDescriptionPropertyId) + "\t" +
          Text(element, UIA_HelpTextPropertyId) + "\t" +
          std::to_string(Number(element, UIA_IsKeyboardFocusablePropertyId)) + "\t" +
          std::to_string(Number(element, UIA_HasKeyboardFocusPropertyId)));
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(element, &child);
    while (child != nullptr) {
        Dump(child, depth + 1);
        // Starts as null in each round so that a failed call ends the loop like a last sibling
        // does. The next sibling must be fetched before child is released, since the walker starts
        // from child.
        IUIAutomationElement* next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
}

// Calls visit with the element and the handle of each visible top-level window titled title
// until it returns false. The windows are found through Win32: Wine's desktop element has no
// children to walk.
template <typename Visit>
void TopLevel(const std::string& title, Visit visit) {
    // A lambda passed as a Win32 callback cannot capture, so the title and the result list travel
    // through the LPARAM. Handles are only collected during the enumeration; elements are made and
    // visited after it has ended.
    struct Found {
        std::string title;
        std::vector<HWND> windows;
    } found{title, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Found*>(data);
            wchar_t text[256];
            const int length = GetWindowTextW(window, text, 256);
            if (IsWindowVisible(window) && Utf8(text, length) == found->title) {
                found->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (HWND window : found.windows) {
        IUIAutomationElement* element = nullptr;
        // A window may close between the enumeration and this call; it is skipped and the others
        // are still visited.
        if (FAILED(automation->ElementFromHandle(window, &element)) || element == nullptr) continue;
        const bool more = visit(element, window);
        // The reference ends with the visit, so a visitor that keeps the element must call AddRef
        // itself, as Watch does.
        element->Release();
        if (!more) break;
    }
}

// The event handlers: one object for every kind, living as long as the program.
class Listener : public IUIAutomationFocusChangedEventHandler,
                 public IUIAutomationEventHandler,
                 public IUIAutomationNotificationEventHandler {
  public:
    // Each base has its own vtable, so the pointer returned must be cast to the very interface
    // asked for. IUnknown is ambiguous among the three and is answered through the first, giving
    // the same pointer each time, as COM identity requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IUIAutomationFocusChangedEventHandler) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
        } else if (riid == IID_IUIAutomationEventHandler) {
            *object = static_cast<IUIAutomationEventHandler*>(this);
        } else if (riid == IID_IUIAutomationNotificationEventHandler) {
            *object = static_cast<IUIAutomationNotificationEventHandler*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Constant counts are enough because the only Listener is a static in Watch: no Release may
    // ever delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        Print("focus\t" + Who(sender));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* sender,
                                                    EVENTID id) override {
        // An event without a short name below is printed under its decimal id.
        std::string kind = std::to_string(id);
        if (id == UIA_Text_TextChangedEventId) kind = "text";
        if (id == UIA_Window_WindowOpenedEventId) kind = "opened";
        if (id == UIA_LiveRegionChangedEventId) kind = "live";
        if (id == UIA_SystemAlertEventId) kind = "alert";
        Print(kind + "\t" + Who(sender));
        return S_OK;
    }
    // Only the display string is printed, as the last field after the sender's three. SysStringLen
    // gives 0 for a null BSTR, so a notification without text ends in an empty field.
    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement* sender,
                                                      NotificationKind, NotificationProcessing,
                                                      BSTR text, BSTR) override {
        Print("notification\t" + Who(sender) + "\t" + Utf8(text, int(SysStringLen(text))));
        return S_OK;
    }
};

// Returns 1 only when no window has the title. A timeout and a closed window both return 0, so a
// caller tells them apart by the last line, "timeout" or "gone". A handler that cannot be
// registered leaves a note and the watch goes on with the rest.
int Watch(const std::string& title, int seconds) {
    IUIAutomationElement* window = nullptr;
    HWND handle = nullptr;
    TopLevel(title, [&](IUIAutomationElement* found, HWND foundHandle) {
        window = found;
        window->AddRef();
        handle = foundHandle;
        return false;
    });
    if (window == nullptr) {
        Print("error\tno window named " + title);
        return 1;
    }
    static Listener listener;
    // Focus events take no element or scope, so changes in other programs' windows are printed
    // too.
    HRESULT hr = automation->AddFocusChangedEventHandler(nullptr, &listener);
    if (FAILED(hr)) Print("note\tno focus-changed handler: " + std::to_string(hr));
    for (EVENTID id :
         {UIA_Text_TextChangedEventId, UIA_LiveRegionChangedEventId, UIA_SystemAlertEventId}) {
        hr = automation->AddAutomationEventHandler(id, window, TreeScope_Subtree, nullptr,
                                                   &listener);
        if (FAILED(hr)) Print("note\tno handler for event " + std::to_string(id));
    }
    IUIAutomationElement* root = nullptr;
    automation->GetRootElement(&root);
    // Registered on the desktop root, because a new top-level window is not in the subtree of the
    // watched one.
    hr = automation->AddAutomationEventHandler(UIA_Window_WindowOpenedEventId, root,
                                               TreeScope_Subtree, nullptr, &listener);
    if (FAILED(hr)) Print("note\tno handler for opened windows");
    // Notifications are IUIAutomation5's, which not every UI Automation core has.
    IUIAutomation5* five = nullptr;
    hr = automation->QueryInterface(IID_IUIAutomation5, reinterpret_cast<void**>(&five));
    if (SUCCEEDED(hr)) {
        hr = five->AddNotificationEventHandler(window, TreeScope_Subtree, nullptr, &listener);
    }
    // hr holds the failure of either the interface query or the registration, so one note covers
    // both.
    if (FAILED(hr)) Print("note\tno notification handler: " + std::to_string(hr));
    // Printed only after the registrations, so that a test which waits for it does not act before
    // the handlers are in place.
    Print("ready");
    const DWORD end = GetTickCount() + DWORD(seconds) * 1000;
    while (IsWindow(handle) && GetTickCount() < end) {
        // Wakes on a message or after 100 ms, so the window and the deadline are checked again
        // even when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // Asks again instead of using the loop's result: a window that closes just as the time runs
    // out counts as "gone".
    Print(IsWindow(handle) ? "timeout" : "gone");
    automation->RemoveAllEventHandlers();
    return 0;
}

}  // namespace

// Exits with 0 on success, 1 when UI Automation or the watched window is unavailable, and 2 for
// wrong usage. In tree mode a title that matches nothing prints no lines and still gives 0.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: uia_client tree TITLE | watch TITLE SECONDS\n", stderr);
        return 2;
    }
    const std::string mode = argv[1], title = argv[2];
    // Must come before the first Print, since text mode would write each \n as \r\n.
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HRESULT hr = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IUIAutomation, reinterpret_cast<void**>(&automation));
    if (FAILED(hr)) {
        Print("error\tno IUIAutomation: " + std::to_string(hr));
        return 1;
    }
    // A condition that holds for every element makes the walker show the raw tree, including
    // elements the control and content views leave out.
    IUIAutomationCondition* all = nullptr;
    automation->CreateTrueCondition(&all);
    automation->CreateTreeWalker(all, &walker);
    int status = 0;
    if (mode == "tree") {
        TopLevel(title, [](IUIAutomationElement* window, HWND) {
            Dump(window, 0);
            return true;
        });
    } else if (mode == "watch") {
        status = Watch(title, argc > 3 ? std::atoi(argv[3]) : 120);
    } else {
        status = 2;
    }
    // Interface pointers must be released while COM is still initialized, so CoUninitialize comes
    // last.
    walker->Release();
    all->Release();
    automation->Release();
    CoUninitialize();
    return status;
}
