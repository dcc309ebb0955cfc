#pragma once
// The large stay-on-top message that stops the operator on the production floor: one text in a
// size chosen per message, an optional error sound, and (for ExibeMensagemPadrao) only "Ok".
// Tests put a recorder in place of the modal dialog, and of the sound.
#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget *parent = nullptr);

    QFrame *pnlMsg;
    QLabel *lblMsg;
    QPushButton *btnSim;
    QPushButton *btnOk;
    QPushButton *btnNao;
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent *evento) override;
};

struct MensagemPadrao {
    QString texto; // already trimmed
    int tamanhoFonte = 0;
    bool somErro = false;
};

// Modal, on the caller's thread, which must be the window's (application's main) thread.
void ExibeMensagemPadrao(const QString &texto, int tamanhoFonte, bool somErro);

namespace MensagemPadraoTeste {
// An empty function restores the modal dialog.
void substituir(std::function<void(const MensagemPadrao &)> exibidor);
}

namespace SomErro {
// The station's error sound: the file named by the local setting "som/arquivo_erro", else
// Erro.wav beside the program.
QString arquivo();
// Plays the file when it exists and a player takes it, else the system beep. Never raises.
void tocar();
// Tests: the player (true = it played the file) and the beep; empty functions restore them.
void substituir(std::function<bool(const QString &arquivo)> tocador, std::function<void()> bipe);
} // namespace SomErro
