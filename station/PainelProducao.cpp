/*
 * Builds a column of captioned labels once and afterwards only rewrites their text, colour and
 * visibility. mostrar fills in the day's figures from a ProducaoDoDia, and mostrarPesoBalanca
 * handles the scale's weight on its own. The panel keeps no reference to the figures, so it has to
 * be given them again after each change; the time passed in also moves the boxes-per-minute
 * figure.
 */
#include "PainelProducao.h"

#include "FaixaEstado.h"
#include "ProducaoDoDia.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor kCorOk(0, 110, 0);
const QColor kCorErro(200, 0, 0);

// Changes one role in a copy of the label's palette, so its other colours stay.
void pintar(QLabel *rotulo, const QColor &cor)
{
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::WindowText, cor);
    rotulo->setPalette(paleta);
}

} // namespace

PainelProducao::PainelProducao(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnProducao"));
    setFrameShape(QFrame::StyledPanel);
    // Passing this installs the layout on the panel, where linha() finds it again.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);

    auto *titulo = new QLabel(tr("Última caixa"), this);
    layout->addWidget(titulo);
    m_pesoUltima = valor("lblPesoUltimaCaixa", kPontosPeso);
    layout->addWidget(m_pesoUltima);
    m_resultadoUltima = valor("lblResultadoUltimaCaixa", kPontosValores);
    m_resultadoUltima->setWordWrap(true);
    layout->addWidget(m_resultadoUltima);

    // The assignment inside the call stores the label in its member and hands it to linha() in one
    // step.
    linha(tr("Caixas hoje"), m_caixas = valor("lblCaixasHoje", kPontosValores));
    linha(tr("Kg líquidos hoje"), m_pesoLiquido = valor("lblPesoLiquidoHoje", kPontosValores));
    linha(tr("Caixas por minuto (últimos 10 min)"), m_ritmo = valor("lblCaixasPorMinuto", kPontosValores));
    linha(tr("Erros hoje"), m_erros = valor("lblErrosHoje", kPontosValores));
    linha(tr("Ordem de produção / item"), m_ordem = valor("lblOrdemItem", kPontosValores));
    linha(tr("Produzido"), m_produzido = valor("lblProduzido", kPontosValores));
    linha(tr("Restante"), m_restante = valor("lblRestante", kPontosValores));
    // A long order, a quantity in kg with its planned total: on a second line, not cut.
    for (QLabel *rotulo : {m_ordem, m_produzido, m_restante})
        rotulo->setWordWrap(true);
    m_pesoBalanca = valor("lblPesoBalanca", kPontosPeso);
    m_legendaBalanca = linha(tr("Peso na balança"), m_pesoBalanca);
    layout->addStretch(1);
    // No weight has come yet, so the scale's two labels start hidden. Both must exist by now, as
    // the call uses them unchecked.
    mostrarPesoBalanca(std::nullopt);
}

QLabel *PainelProducao::valor(const char *nome, int pontos)
{
    return FaixaEstado::rotuloGrande(this, nome, pontos);
}

QLabel *PainelProducao::linha(const QString &legenda, QLabel *valor)
{
    // The cast holds because the constructor installs a QVBoxLayout; another layout type would
    // break it. The this-> is needed since the local variable hides the method of the same name.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *rotulo = new QLabel(legenda, this);
    rotulo->setWordWrap(true);
    layout->addSpacing(6);
    layout->addWidget(rotulo);
    layout->addWidget(valor);
    return rotulo;
}

QString PainelProducao::kg(double valor) const
{
    // Three decimals show whole grams, with the separator of the widget's locale: 15.5 becomes
    // "15.500 kg" or "15,500 kg".
    return locale().toString(valor, 'f', 3) + QStringLiteral(" kg");
}

void PainelProducao::mostrar(const ProducaoDoDia &producao, const QDateTime &agora)
{
    const QLocale idioma = locale();
    if (const auto &ultimo = producao.ultimo()) {
        m_pesoUltima->setText(kg(ultimo->peso));
        // Green needs both a stored box and an empty error text. A failed row without text still
        // shows a message, not a blank.
        const bool ok = ultimo->caixa && ultimo->erro.isEmpty();
        const QString erro = ultimo->erro.isEmpty() ? tr("Falha sem mensagem") : ultimo->erro;
        m_resultadoUltima->setText(ok ? tr("OK") : erro);
        // Cleared on success, so the previous error does not linger as a tooltip.
        m_resultadoUltima->setToolTip(ok ? QString() : erro);
        pintar(m_resultadoUltima, ok ? kCorOk : kCorErro);
    } else {
        m_pesoUltima->setText(QStringLiteral("—"));
        m_resultadoUltima->clear();
        m_resultadoUltima->setToolTip(QString());
    }
    m_caixas->setText(idioma.toString(producao.caixas()));
    m_pesoLiquido->setText(kg(producao.pesoLiquido()));
    m_ritmo->setText(idioma.toString(producao.caixasPorMinuto(agora), 'f', 1));
    m_erros->setText(idioma.toString(producao.erros()));
    // Goes back to the panel's own text colour when the count is zero again, as after a change of
    // date.
    pintar(m_erros, producao.erros() > 0 ? kCorErro : palette().color(QPalette::WindowText));
    if (const auto &item = producao.item()) {
        m_ordem->setText(tr("OP %1 / item %2").arg(item->ordem).arg(item->id));
        // Boxes are shown as whole numbers and weights in kg, as the item counts them: 120 of 500
        // boxes reads "120 cx de 500 cx".
        const auto quantidade = [&](double v) {
            return item->emCaixas ? tr("%1 cx").arg(idioma.toString(qRound64(v))) : kg(v);
        };
        m_produzido->setText(tr("%1 de %2").arg(quantidade(item->produzido), quantidade(item->quantidade)));
        m_restante->setText(quantidade(item->restante()));
    } else {
        for (QLabel *rotulo : {m_ordem, m_produzido, m_restante})
            rotulo->setText(QStringLiteral("—"));
    }
}

// The test is for a value being present, not for its size: a weight of zero is still shown.
void PainelProducao::mostrarPesoBalanca(std::optional<double> peso)
{
    m_legendaBalanca->setVisible(peso.has_value());
    m_pesoBalanca->setVisible(peso.has_value());
    if (peso)
        m_pesoBalanca->setText(kg(*peso));
}
