/*
 * Gives Qt's accessibility layer replacement interfaces for line edits and for the application's
 * window, made by a factory that Qt calls when an object's interface is first asked for. The line
 * edit's interface keeps no text of its own and reads and changes the live widget. Messages for a
 * screen reader go out as Qt's announcement event from 6.8 on; before that they pass through the
 * window's interface to a notification child that holds the last one. The factory therefore has to
 * be installed before either route to the window's interface is used.
 */
#include "accessible_box.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

#include "translation_context.h"

namespace vantorel {

namespace {

// A line edit as Qt presents it (text, selection, caret, editable text, value, name from the
// label's buddy, description), but with one attribute run over the whole text.
class AccessibleBox : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
  public:
    explicit AccessibleBox(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The casts matter because the result is a void pointer: each base class lies at its own
    // address within the object, and the caller turns the pointer straight back into the interface
    // it asked for.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // Each step runs only while the value is still empty, so a name or description set on the
    // widget wins over the placeholder. The recursion for Help ends after one level, as
    // Description never asks for Help.
    QString text(QAccessible::Text t) const override {
        QString value = t == QAccessible::Value ? box()->text() : QString();
        if (value.isEmpty()) value = QAccessibleWidget::text(t);
        if (value.isEmpty() && t == QAccessible::Description) value = box()->placeholderText();
        // The description is the help text too: Windows' UI Automation passes it on as the
        // help text and as the full description, and screen readers read one or the other.
        if (value.isEmpty() && t == QAccessible::Help) value = text(QAccessible::Description);
        return value;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            box()->setText(text);
        } else {
            QAccessibleWidget::setText(t, text);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // No attributes, over the whole text: a reader takes the line as one piece.
        const int count = characterCount();
        // An offset equal to the count is valid, being the caret after the last character: with 12
        // characters, offset 12 gives the run 0 to 12, and 13 gives -1 for both ends.
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = count;
        }
        return QString();
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so index 0 is the one index that means anything;
        // otherwise both offsets stay 0.
        if (selectionIndex != 0 || !box()->hasSelectedText()) return;
        *startOffset = box()->selectionStart();
        *endOffset = box()->selectionEnd();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    // Replaces the present selection, since the box cannot hold a second one.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // Qt takes a start and a length here, not two offsets: 2 to 5 becomes start 2, length 3.
        if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset) return QString();
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->text().size()); }

    // Offsets at or past the end have no character and give an empty rectangle. The width is that
    // of the character measured alone, centred on the middle that MiddleOf finds, so scrolling is
    // accounted for.
    QRect characterRect(int offset) const override {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) return QRect();
        const QFontMetrics metrics(box()->font());
        const int width = metrics.horizontalAdvance(character);
        const int top = (box()->height() - metrics.height()) / 2;
        QRect r(MiddleOf(offset) - width / 2, top, width, metrics.height());
        // Accessibility clients work in screen coordinates; up to here the rectangle is relative
        // to the box.
        r.moveTo(box()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The second call decides where the caret stays, so it ends at the start of the substring.
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        // The edit is made on a copy and set as a whole, as in the two methods below. Setting the
        // text moves the caret to the end and clears the selection and the undo history.
        box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        box()->setText(box()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

  private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }

    // Where the character at offset has its middle, through the public cursorPositionAt
    // (which knows the box's scrolling): right of the middle the caret goes after it.
    int MiddleOf(int offset) const {
        const int y = box()->height() / 2;
        // Binary search for the leftmost x whose caret position is beyond offset; it stays between
        // low and high throughout. This needs positions that do not fall as x grows. In a box 201
        // pixels wide the first probe is at 100, leaving 0 to 100 or 101 to 201. A character
        // scrolled out of view yields an edge of the box.
        int low = 0;
        int high = box()->width();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (box()->cursorPositionAt(QPoint(mid, y)) > offset) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return low;
    }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt before 6.8 has no announcement event. A notification that shows is voiced by screen
// readers, so the window holds one, without a widget (the control table is the window's only
// controls): an accessible child of the window alone, whose name is the last message.
class Notice : public QAccessibleInterface {
  public:
    explicit Notice(QWidget* window) : window_(window) {}

    void Say(const QString& message) {
        // Stored before the event goes out, because a reader may ask for the name while handling
        // it.
        message_ = message;
        QAccessibleEvent event(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }

    void Clear() {
        // With nothing shown there is nothing to take back, and no events are sent. Otherwise the
        // text goes first, so that a reader answering either event finds an empty name and an
        // invisible state.
        if (message_.isEmpty()) return;
        message_.clear();
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent hidden(this, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }

    bool isValid() const override { return !window_.isNull(); }
    // No QObject stands behind the notification, so Qt cannot find or make its interface from one;
    // AccessibleWindow registers it by hand.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(window_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? message_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = message_.isEmpty();
        return state;
    }

  private:
    // Becomes null by itself when the window is destroyed, which is what isValid reports.
    QPointer<QWidget> window_;
    QString message_;
};
#endif

// The window as an application window (a frame), with the notification as its last child.
class AccessibleWindow : public QAccessibleWidget {
  public:
    explicit AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    ~AccessibleWindow() override {
        if (notification_ != nullptr) {
            // Registering handed the notification to Qt's cache, so it is deleted by its id, which
            // removes the entry as well as the object. A plain delete would leave the cache
            // pointing at freed memory.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notification_));
        }
    }

    void Say(const QString& message) { notice()->Say(message); }
    void Clear() {
        // Does not create a notification just to empty it.
        if (notification_ != nullptr) notification_->Clear();
    }

    // The count, child and indexOfChild must agree on the extra place: with 13 children from the
    // base class, the notification is index 13 and the count 14.
    int childCount() const override {
        return QAccessibleWidget::childCount() + (notification_ != nullptr ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        if (notification_ != nullptr && index == QAccessibleWidget::childCount()) {
            return notification_;
        }
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (notification_ != nullptr && child == notification_) {
            return QAccessibleWidget::childCount();
        }
        return QAccessibleWidget::indexOfChild(child);
    }

  private:
    // Made at the first message, so a window that has announced nothing has no extra child.
    // Registration gives it the id by which it is later deleted.
    Notice* notice() {
        if (notification_ == nullptr) {
            notification_ = new Notice(widget());
            QAccessible::registerAccessibleInterface(notification_);
        }
        return notification_;
    }

    // Null until the first Say; afterwards Qt's cache owns the object.
    Notice* notification_ = nullptr;
#endif
};

// Qt tries the class names of an object from its own up through its bases, so a subclass of
// QLineEdit arrives here under the base's name too. Null leaves the object to Qt's other
// factories. The static cast relies on kWindowClass naming a widget class.
QAccessibleInterface* MakeInterface(const QString& key, QObject* object) {
    if (key == QLatin1String("QLineEdit")) {
        if (auto* box = qobject_cast<QLineEdit*>(object)) return new AccessibleBox(box);
    }
    if (key == QLatin1String(kWindowClass)) {
        return new AccessibleWindow(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt asks the factory installed last first, which puts this one ahead of the defaults. It
    // keeps the interface once made for an object, so one asked for earlier would stay the
    // default.
    QAccessible::installFactory(MakeInterface);
}

void Announce(QWidget* source, const QString& message) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, message);
    QAccessible::updateAccessibility(&event);
#else
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(source->window());
    // The cast gives null for a window with another interface, or with none, and the message is
    // then dropped.
    if (auto* ours = dynamic_cast<AccessibleWindow*>(window)) ours->Say(message);
#endif
}

// From Qt 6.8 on the body is empty, since the announcement event leaves no text in the window;
// hence the attribute on source.
void Withdraw([[maybe_unused]] QWidget* source) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(source->window());
    if (auto* ours = dynamic_cast<AccessibleWindow*>(window)) ours->Clear();
#endif
}

}  // namespace vantorel
