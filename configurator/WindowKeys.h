#pragma once
// The keyboard of a settings window follows its layout: Tab walks the fields and buttons from the top
// and reaches the message list last, and Enter in a field presses no button.
class QDialog;
class QListWidget;

void KeepKeysToTheLayout(QDialog* window, QListWidget* messages);
