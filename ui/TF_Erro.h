#pragma once
// The module's error dialog: the handler of exceptions that escape the windows' events.
// It shows the server's wording of the message; the raw text stays available to copy for the
// help desk. An accounting inconsistency ("CTB_ONLINE" in the message) is listed in its own
// window instead.
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Shows the message for one exception, modally. On the accounting path a failure of the
    // inconsistency window reaches the caller after the inconsistencies are cleared.
    void Translate(const QString &mensagem);
    // The text the copy command puts on the clipboard.
    QString InformacoesTecnicas() const;
    void Copiarinformaestcnicas1Click();
    void SpeedButton1Click();

    QString sMensagemTecnica;
    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QPushButton *SpeedButton1;
    // The copy command in sight: few operators find a pop-up menu.
    QPushButton *btnCopiar;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    inline static const QString kMarcaInconsistencia = QStringLiteral("CTB_ONLINE");

protected:
    // Created when the module is loaded, before the host tells the language.
    void changeEvent(QEvent *evento) override;

private:
    void traduzirTextos();
    QString traduzir(const QString &mensagem) const;
    void ProcessarInconsistencias();
};
