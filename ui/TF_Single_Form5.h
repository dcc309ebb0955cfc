#pragma once
// The resizable report window of the module: "&Sair" and Esc close it, and Enter moves on as
// Tab does, except in a data grid (next column, the last wrapping to the first) and in a memo
// (a new line).
#include "TF_Global_Form5.h"

class QAction;
class QMenu;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    void B_SairClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    // True when the Enter key was used here.
    bool FormKeyPress(QWidget *foco);
};
