#pragma once

// The window's own accessible interfaces, in place of Qt's defaults where those fall short:
//   - a text box reports its whole text as one run of (empty) attributes, where Qt's line edit
//     reports a zero-length run at every offset, along which screen readers split the line and
//     drop its last character, so that "1.98911E+30" was spoken as "1.98911E+3";
//   - the window is an application window (frame), not a filler;
//   - Announce has a screen reader speak a message, such as results that change in boxes
//     without the focus.
// InstallAccessibleInterfaces must run after the QApplication is made and before any
// interface is asked for; running it again does nothing.

class QString;
class QWidget;

namespace vantorel {

void InstallAccessibleInterfaces();

// Speaks the message, as from source, in any screen reader that listens.
void Announce(QWidget* source, const QString& message);

// Takes back the last message of source's window, where the window holds it for readers that
// look rather than listen: once its results are gone, no reader may find them there.
void Withdraw(QWidget* source);

}  // namespace vantorel
