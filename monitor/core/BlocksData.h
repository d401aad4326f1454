#pragma once
// The block-choice dialog shown after a load when "Читать блоки" is on.
#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

class TForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;

    void FormCreate();
    void Button1Click();

    // Shows the dialog modally, or hands it to the answer hook when one is set.
    void Execute();

    // Test and benchmark seam: the hook plays the user (pick an item, press the button or close).
    static void SetAnswerHook(std::function<void(TForm1&)> hook);
};

extern TForm1* Form1;
