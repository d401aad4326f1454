/*
 * Implements the block-choice dialog: a list of blocks and a button that stores the chosen index
 * in the main window's selectedBlock and closes with accept. Execute either runs the dialog
 * modally or passes it to a registered hook that plays the user.
 */
#include "monitor/core/BlocksData.h"
#include "monitor/core/main.h"
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {
std::function<void(TForm1&)> answerHook;
}

TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Выбор блока данных"));
    setModal(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setMinimumWidth(360);
    Button1 = new QPushButton(QStringLiteral("Построить график"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    FormCreate();
}

TForm1::~TForm1()
{
    // Clears the global only while it still points at this dialog, so a dialog registered in its
    // place is kept.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    ComboBox1->setCurrentIndex(0);
    if (FormMain)
        FormMain->selectedBlock = 0;
}

void TForm1::Button1Click()
{
    if (FormMain)
        FormMain->selectedBlock = std::max(0, ComboBox1->currentIndex());
    accept();
}

void TForm1::Execute()
{
    if (answerHook) {
        answerHook(*this);
        return;
    }
    exec();
}

void TForm1::SetAnswerHook(std::function<void(TForm1&)> hook)
{
    answerHook = std::move(hook);
}
