/*
 * Shows one error message at a time in a frameless modal dialog, or sends an accounting
 * inconsistency to its own window. Translate is the entry: it looks for the marker, otherwise
 * keeps the raw text in sMensagemTecnica, asks the server for a wording, puts that in Memo1 and
 * blocks in exec() until the dialog is closed. InformacoesTecnicas later joins the two texts for
 * the clipboard, so it reflects the last message shown. The inconsistency path leaves both
 * untouched.
 */
#include "TF_Erro.h"

#include "Desenhos.h"
#include "Excecao.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TQuery.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {

const QString kFimLinha = QStringLiteral("\r\n");

// The server's own pieces of an anonymous block, joined without separators.
const QString kGravaInconsistencia = QStringLiteral("DO $$BEGIN")
    + QStringLiteral("  PERFORM orvex_fis.pkg_inconsistencia_contabil_grava_inconsistencia();")
    + QStringLiteral("END$$");
const QString kZeraInconsistencia = QStringLiteral("DO $$BEGIN")
    + QStringLiteral("  PERFORM orvex_fis.pkg_inconsistencia_contabil_zera_inconsistencia();")
    + QStringLiteral("  DELETE FROM orvex_fis.inconsistencia_contabilizacao;") + QStringLiteral("END$$");

void executarBloco(const QString &bloco)
{
    TQuery q;
    q.SQL << bloco;
    q.ExecSQL();
}

// Runs the clean-up on every way out of a scope. The normal way out calls concluir(), whose
// failure reaches the caller; on the way out of an exception a failure is logged instead, so
// the first failure is the one the caller sees.
class Limpeza {
public:
    explicit Limpeza(std::function<void()> acao) : m_acao(std::move(acao)) {}
    ~Limpeza()
    {
        // Empty once concluir() has taken the action, so the clean-up is not run a second time.
        if (!m_acao)
            return;
        // A destructor is noexcept by default: an exception leaving it would end the process.
        try {
            m_acao();
        } catch (const std::exception &e) {
            qWarning("Limpeza das inconsistências contábeis falhou: %s", qPrintable(MensagemDaExcecao(e)));
        }
    }
    void concluir()
    {
        // The member is emptied before the action runs. If the action throws, the destructor finds
        // nothing left to do and the failure goes to the caller once.
        auto acao = std::move(m_acao);
        m_acao = nullptr;
        acao();
    }

private:
    std::function<void()> m_acao;
};

QString linhasDaMemo(const QString &texto)
{
    // Each memo line ends with its own break, as the memo's text is read.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // The text "a" plus a break splits into "a" and "", and gives one line. An empty text splits
    // into a single "", which the size test keeps, so it gives one bare break.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast(); // a closing break does not open another line
    QString saida;
    for (const QString &linha : std::as_const(linhas))
        saida += linha + kFimLinha;
    return saida;
}

} // namespace

// Places everything at fixed pixel positions, without a layout. Buttons and actions are created
// without text, which traduzirTextos supplies at the end.
TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(479, 208);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSize(8);
    setFont(fonte);
    // Siblings created later lie on top, so the background that covers the whole dialog has to
    // come first.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(Desenhos::fundoErro(size()));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(40, 40, 72, 72);
    Image2->setPixmap(Desenhos::sinalErro(72));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: transparent; }"));
    // Replaces the text box's built-in menu with PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; }"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);
    btnCopiar = new QPushButton(this);
    btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    btnCopiar->setGeometry(20, 169, 240, 25);
    btnCopiar->setFlat(true);
    // Push buttons in a dialog are auto-default; without this, Enter could press the copy command
    // instead of closing.
    btnCopiar->setAutoDefault(false);
    btnCopiar->setCursor(Qt::PointingHandCursor);
    btnCopiar->setStyleSheet(QStringLiteral("QPushButton { color: navy; }"));
    connect(btnCopiar, &QPushButton::clicked, this, &TF_Erro::Copiarinformaestcnicas1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the dialog as well as the menu, so Enter works while the menu is
    // closed.
    addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { PopupMenu1->popup(Memo1->mapToGlobal(ponto)); });
    // Has to come last, because it writes into the buttons and actions created above.
    traduzirTextos();
}

void TF_Erro::changeEvent(QEvent *evento)
{
    // Qt sends this event when a translator is installed or removed; the texts are then looked up
    // again.
    if (evento->type() == QEvent::LanguageChange)
        traduzirTextos();
    QDialog::changeEvent(evento);
}

void TF_Erro::traduzirTextos()
{
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    // Taken from the action set just before, so button and menu entry read the same.
    btnCopiar->setText(Copiarinformaestcnicas1->text());
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the exec() that Translate is waiting in; the button and the Fechar1 action both arrive
    // here.
    done(QDialog::Accepted);
}

QString TF_Erro::traduzir(const QString &mensagem) const
{
    try {
        TQuery q;
        q.SQL << QStringLiteral("select orvex.pkg_erro_mensagem_erro(:1) mensagem from dual");
        // Bound as a parameter, so quotes in the message cannot disturb the statement.
        q.ParamByName(QStringLiteral("1")).AsString(mensagem);
        q.Open();
        return q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception &e) {
        // Without the server's wording the raw text is better than nothing.
        qWarning("Tradução da mensagem de erro falhou: %s", qPrintable(MensagemDaExcecao(e)));
        return mensagem;
    }
}

void TF_Erro::Translate(const QString &mensagem)
{
    // Tested before anything is stored: on this path neither the memo nor the raw text changes and
    // this dialog does not open.
    if (mensagem.contains(kMarcaInconsistencia)) {
        ProcessarInconsistencias();
        return;
    }
    sMensagemTecnica = mensagem;
    QString texto = traduzir(mensagem);
    // The memo holds bare line breaks; linhasDaMemo turns them back into \r\n for the copy.
    Memo1->setPlainText(texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    exec();
}

void TF_Erro::ProcessarInconsistencias()
{
    // The table is emptied on every way out: an inconsistency left there would show up again
    // with the next posting's.
    Limpeza zerar([] { executarBloco(kZeraInconsistencia); });
    // Runs after the guard exists, so a failure here also leads to the clean-up.
    executarBloco(kGravaInconsistencia);
    {
        // The inner block destroys the window before the table is emptied. With no rows listed it
        // is never opened.
        auto janela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        if (janela->reabrir() > 0)
            janela->exec();
    }
    // Runs the clean-up now, so that its failure is thrown to the caller and not just logged.
    zerar.concluir();
}

QString TF_Erro::InformacoesTecnicas() const
{
    QString tecnica = sMensagemTecnica;
    // Goes through \n first: replacing \n directly would turn an existing \r\n into \r\r\n. Mixed
    // input such as a\r\nb\nc comes out as a\r\nb\r\nc.
    tecnica.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), kFimLinha);
    return QStringLiteral("****** Mensagem Exibida ******") + kFimLinha + linhasDaMemo(Memo1->toPlainText()) + kFimLinha
        + kFimLinha + QStringLiteral("****** Mensagem Técnica ******") + kFimLinha + tecnica + kFimLinha;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}
