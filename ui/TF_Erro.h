#pragma once
// The module's error dialog: the handler of exceptions that escape the windows' events.
// It shows the server's wording of the message; the raw text stays available to copy.
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Shows the message for one exception, modally.
    void Translate(const QString &mensagem);
    QString sMensagemTecnica;

protected:
    void changeEvent(QEvent *evento) override;

private:
    void traduzir();
    QPlainTextEdit *Memo1;
    QPushButton *m_ok;
};
