/*
 * Shows a state as a coloured band with a large title and a smaller detail text. mostrar is the
 * one place that changes it, setting the state, colours and texts together; the labels take their
 * colours from the band's palette.
 */
#include "FaixaEstado.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Read at two metres on a 1024x768 screen.
constexpr int kPontosTitulo = 30;
constexpr int kPontosDetalhe = 15;

} // namespace

FaixaEstado::FaixaEstado(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnEstado"));
    // Without this the frame would not paint its Window colour, and the colours set in mostrar
    // would not show as a background.
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(24);
    m_titulo = rotuloGrande(this, "lblEstado", kPontosTitulo);
    layout->addWidget(m_titulo);
    m_detalhe = rotuloGrande(this, "lblEstadoDetalhe", kPontosDetalhe);
    // A long cause wraps instead of widening the window past a small screen.
    m_detalhe->setWordWrap(true);
    // An explicit minimum overrides the one the label works out from its text, so the layout may
    // shrink it.
    m_detalhe->setMinimumWidth(1);
    layout->addWidget(m_detalhe, 1);
    // Must come after both labels exist, since mostrar writes to them.
    mostrar(Estado::Parado, QString());
}

QString FaixaEstado::tituloDe(Estado estado)
{
    // There is no default, so the compiler can warn when a new state has no case. Parado leaves
    // the switch and shares the final return.
    switch (estado) {
    case Estado::EmProducao: return tr("EM PRODUÇÃO");
    case Estado::AguardandoLigacao: return tr("AGUARDANDO LIGAÇÃO");
    case Estado::Parado: break;
    }
    return tr("PARADO");
}

QColor FaixaEstado::corDe(Estado estado)
{
    switch (estado) {
    case Estado::EmProducao: return QColor(0, 128, 0);
    case Estado::AguardandoLigacao: return QColor(255, 176, 0);
    case Estado::Parado: break;
    }
    return QColor(200, 0, 0);
}

void FaixaEstado::mostrar(Estado estado, const QString &detalhe)
{
    m_estado = estado;
    // Starts from the current palette so that the roles not set here keep their colours.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, corDe(estado));
    // Black on amber, white on green and red: the contrast that carries furthest.
    paleta.setColor(QPalette::WindowText, estado == Estado::AguardandoLigacao ? Qt::black : Qt::white);
    setPalette(paleta);
    m_titulo->setText(tituloDe(estado));
    m_detalhe->setText(detalhe);
    m_detalhe->setToolTip(detalhe);
}

QLabel *FaixaEstado::rotuloGrande(QWidget *pai, const char *nome, int pontos)
{
    // The parent owns the label and deletes it; with a null parent that falls to the caller.
    auto *rotulo = new QLabel(pai);
    rotulo->setObjectName(QLatin1String(nome));
    QFont fonte = rotulo->font();
    fonte.setPointSize(pontos);
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

QString FaixaEstado::titulo() const { return m_titulo->text(); }

QString FaixaEstado::detalhe() const { return m_detalhe->text(); }
