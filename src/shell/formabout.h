#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TFormAbout; }

// The About box: what the IDE is for and who made it. Made once at start-up, hidden between
// showings, so it comes back where the user left it. Only its button or its close box close it.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent = nullptr);
    ~TFormAbout() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFormAbout> ui;
};

extern TFormAbout *FormAbout;
