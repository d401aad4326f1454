#include "configurator/MessageList.h"

#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

void AddLogLine(QListWidget* list, std::uint16_t& msgCount, const QString& text)
{
    list->addItem(FormatSettings::Current().TimeToStr(Clock::Now().time()) + QStringLiteral(" -> ") + text);
    // The count is 16 bits wide as the windows keep it; the row is always the line just added.
    list->setCurrentRow(list->count() - 1);
    list->scrollToItem(list->currentItem());
    ++msgCount;
}

QGroupBox* CreateMessageFrame(QWidget* parent, const QString& caption, QListWidget*& list)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    list = new QListWidget(frame);
    list->setObjectName(QStringLiteral("ListBox1"));
    // Room for a dozen lines of "time -> text" without making small windows tall.
    list->setMinimumWidth(380);
    list->setFixedHeight(list->fontMetrics().lineSpacing() * 7);
    // A long line (a passed-over instrument's path and reason) wraps instead of scrolling sideways.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(list);
    return frame;
}
