#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A quiet bar under the text of an editor window whose file changed or was deleted on disk
// since it was loaded or saved: it says so and offers Reload (for a changed file) and Ignore.
class DiskChangeBar : public QWidget
{
    Q_OBJECT

public:
    explicit DiskChangeBar(QWidget *parent);

    void showChanged();
    void showDeleted();

    QString note() const;

signals:
    void reloadClicked();
    void ignoreClicked();

private:
    QLabel *m_note;
    QPushButton *m_reload;
};
