#pragma once
// Between the dialogs and the long jobs that follow them.
class QWidget;

namespace Dialogs {
// From now on, when the dialog hides, notes where the window manager framed it, for
// ShowWholeBeforeALongJob to wait until that frame has left the screen.
void NoteFrameWhenClosed(QWidget& dialog);
} // namespace Dialogs
