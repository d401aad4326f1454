#pragma once
// The window of the time-interval filter of the shown rows: created hidden at start, shown and
// hidden from the main menu. Only its chart page is ever shown; the table page is built with it.
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

class TFormFilter : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFilter(QWidget* parent = nullptr);
    ~TFormFilter() override;

    QTabWidget* PageControlFilter = nullptr;
    QWidget* TabSheetGraph = nullptr;
    QWidget* TabSheetTable = nullptr;

    // The chart page.
    QDateEdit* DateTimePickerDFStart = nullptr;
    QTimeEdit* DateTimePickerTFStart = nullptr;
    QDateEdit* DateTimePickerDFStop = nullptr;
    QTimeEdit* DateTimePickerTFStop = nullptr;
    QPushButton* ButtonFiltrG1h = nullptr;
    QPushButton* ButtonFiltrG12h = nullptr;
    QPushButton* ButtonFiltrG1d = nullptr;
    QPushButton* ButtonFiltrG7d = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* ButtonFiltr = nullptr;
    QPushButton* ButtonFilterClear = nullptr;

    // The table page.
    QDateEdit* DateTimePickerDFStartS = nullptr;
    QTimeEdit* DateTimePickerTFStartS = nullptr;
    QDateEdit* DateTimePickerDFStopS = nullptr;
    QTimeEdit* DateTimePickerTFStopS = nullptr;
    QLineEdit* EditTMax = nullptr;
    QLineEdit* EditTMin = nullptr;
    QLineEdit* EditRHMax = nullptr;
    QLineEdit* EditRHMin = nullptr;
    QPushButton* ButtonFiltrT1h = nullptr;
    QPushButton* ButtonFiltrT12h = nullptr;
    QPushButton* ButtonFiltrT1d = nullptr;
    QPushButton* ButtonFiltrT7d = nullptr;
    QPushButton* ButtonFiltrS = nullptr;
    QPushButton* ButtonFilterClearS = nullptr;

    void FormShow();
    // The page's start pickers: now less the days; its stop pickers: now; then its "Выбрать".
    void SelectLastDays(float days, bool tablePage);
    void ButtonFiltrG1hClick();
    void ButtonFiltrG12hClick();
    void ButtonFiltrG1dClick();
    void ButtonFiltrG7dClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ButtonFiltrClick();
    void ButtonFilterClearClick();

    void ButtonFiltrT1hClick();
    void ButtonFiltrT12hClick();
    void ButtonFiltrT1dClick();
    void ButtonFiltrT7dClick();
    void ButtonFiltrSClick();
    void ButtonFilterClearSClick();
    void CheckLimitText(QLineEdit* edit, double limit, int replacement);
    void EditTMaxChange();
    void EditTMinChange();
    void EditRHMaxChange();
    void EditRHMinChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildChartPage();
    QWidget* BuildTablePage();
    // Both pages' pickers take the first and the last record of the master table.
    void ShowRecordRange();
};

extern TFormFilter* FormFilter;
