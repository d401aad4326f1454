#include "configurator/Unit8.h"

#include "configurator/EraseSequence.h"
#include "configurator/Named.h"
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TForm8Memory::TForm8Memory(QWidget* parent)
    : TSettingsForm(parent, "Form8Memory", QStringLiteral("Стирание памяти"))
{
    ButtonLogMemErase = Named(new QPushButton(QStringLiteral("Стереть память"), this), "ButtonLogMemErase");
    PanelLoad = Named(new QLabel(QStringLiteral("Ждите ..."), this), "PanelLoad");
    PanelLoad->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont bold = PanelLoad->font();
    bold.setBold(true);
    PanelLoad->setFont(bold);
    PanelLoad->setAlignment(Qt::AlignCenter);
    PanelLoad->setMinimumHeight(ButtonLogMemErase->sizeHint().height());
    // The panel takes the button's room while it shows, so the window keeps its size.
    auto* stack = new QVBoxLayout;
    stack->addWidget(ButtonLogMemErase);
    stack->addWidget(PanelLoad);
    Body()->addLayout(stack);
    PanelLoad->hide();
    QSizePolicy keepRoom = PanelLoad->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    PanelLoad->setSizePolicy(keepRoom);

    TimerLoad = new QTimer(this);
    TimerLoad->setInterval(EraseFirstIntervalMs);
    connect(TimerLoad, &QTimer::timeout, this, &TForm8Memory::TimerLoadTimer);
    connect(ButtonLogMemErase, &QPushButton::clicked, this, &TForm8Memory::ButtonLogMemEraseClick);
}

void TForm8Memory::ButtonLogMemEraseClick()
{
    if (hDevice == InvalidHandle) {
        // Waiting half a minute for an instrument that is not there would end in a false success.
        AddLogMessage(NotConnectedText());
        return;
    }
    TimerLoad->start();
}

void TForm8Memory::showEvent(QShowEvent* event)
{
    TSettingsForm::showEvent(event);
    // Opened again while an erase runs: it shows that erase, which goes on with its own instrument.
    if (TimerLoad->isActive())
        AddLogMessage(QStringLiteral("Идёт стирание памяти прибора серии %1 номер %2, ждите")
                          .arg(InstrumentSeries())
                          .arg(InstrumentNumber()));
}

void TForm8Memory::EndErase()
{
    TimerLoad->stop();
    PanelLoad->hide();
    EnableControls();
    eraseTicks = 0;
    if (isHidden())
        LetGoOfDevice();
}

bool TForm8Memory::WorksWhileClosed() const
{
    return TimerLoad->isActive();
}

bool TForm8Memory::KeepsItsHandle() const
{
    return TimerLoad->isActive();
}

void TForm8Memory::TimerLoadTimer()
{
    switch (EraseActionAt(++eraseTicks)) {
    case EraseAction::Begin:
        PanelLoad->show();
        DisableControls();
        break;
    case EraseAction::Send:
        TimerLoad->setInterval(EraseWaitIntervalMs);
        BuildEraseLogReport(hidReport);
        if (!ExchangeReport())
            EndErase(); // the failure is logged; waiting on would only end in a false success
        break;
    case EraseAction::Wait:
        break;
    case EraseAction::Finish:
        EndErase();
        AddLogMessage(QStringLiteral("Стирание памяти успешно выполнено"));
        break;
    }
}

void TForm8Memory::EnableControls()
{
    ButtonLogMemErase->setEnabled(true);
}

void TForm8Memory::DisableControls()
{
    ButtonLogMemErase->setEnabled(false);
}
