#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantorel {

struct ComputeOutcome;

// The calculator's only window: the inputs, the Compute button and the results.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(QWidget* parent = nullptr);

  public slots:
    // Reads the inputs, runs the solver and shows the results; a fault is reported in a
    // message box and leaves the window open for the user to correct the input.
    void btnComputeL1_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ReportFault(const ComputeOutcome& outcome);
    void AnnounceResults();

    QPushButton* btnComputeL1_ = nullptr;
    QLineEdit* txtSMA_ = nullptr;
    QLineEdit* txtM1_ = nullptr;
    QLineEdit* txtM2_ = nullptr;
    QLineEdit* txtL1_ = nullptr;
    QLineEdit* txtVelocity_ = nullptr;
};

}  // namespace vantorel
