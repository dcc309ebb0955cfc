#pragma once
// The common frame of the module's report windows: a white tool-bar strip on top (buttons
// 70 x 26) and the window's own controls below it.
#include <QDialog>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    // A tool-bar button (70 x 26) with its hint and picture.
    QToolButton *adicionarBotao(const QString &nome, const QString &texto, const QString &dica, const QIcon &icone);
    // Where a derived window puts its controls.
    QVBoxLayout *Conteudo() const { return m_conteudo; }

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Panel_Separator_1;
    QFrame *Bevel_Panel;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QVBoxLayout *m_conteudo;
    bool m_centrada = false;
};
