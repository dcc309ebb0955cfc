/*
 * Gives a window its ways to close and its Enter handling. The filter is installed on the
 * application, so it is offered the events of other windows too; eventFilter() narrows them to
 * Enter presses inside this window and hands those to FormKeyPress(), whose result decides whether
 * the focused control still gets the key.
 */
#include "TF_Single_Form5.h"

#include "Desenhos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    B_Sair = adicionarBotao(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"),
                            Desenhos::icone(Desenhos::Figura::Sair));
    connect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(tr("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // Ties Esc to the window itself: held only by a popup menu that is not open, the action's
    // shortcut would not fire.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, &TF_Single_Form5::B_SairClick);
    // Key preview: the window sees Enter before the focused control does.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent *evento)
{
    PopupMenu3->popup(evento->globalPos());
}

bool TF_Single_Form5::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *alvo = static_cast<QWidget *>(objeto);
    // Dialogs and other top-level windows drop out here, even when this window is their parent.
    if (alvo->window() != this)
        return false;
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return false;
    return FormKeyPress(focusWidget());
}

bool TF_Single_Form5::FormKeyPress(QWidget *foco)
{
    if (!foco || qobject_cast<QPlainTextEdit *>(foco) || qobject_cast<QTextEdit *>(foco))
        return false;
    if (auto *grade = qobject_cast<QAbstractItemView *>(foco)) {
        const QModelIndex atual = grade->currentIndex();
        const int colunas = grade->model() ? grade->model()->columnCount(grade->rootIndex()) : 0;
        if (colunas > 0) {
            const int linha = atual.isValid() ? atual.row() : 0;
            // With 4 columns, column 3 gives (3 + 1) % 4 = 0: back to the first cell of the same
            // row. Without a current cell it starts at row 0, column 0.
            const int coluna = atual.isValid() ? (atual.column() + 1) % colunas : 0;
            grade->setCurrentIndex(grade->model()->index(linha, coluna, grade->rootIndex()));
        }
        // Enter is used up even when the grid has no columns, so the focus stays in the grid.
        return true;
    }
    focusNextChild();
    return true;
}
