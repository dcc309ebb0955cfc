#pragma once
// The panel beside the grid: the last box in large type and how the day goes on the line
// (boxes, net kg, boxes per minute, errors, the current order item). It only shows the figures
// ProducaoDoDia keeps.
#include <QFrame>
#include <QLocale>
#include <optional>

class ProducaoDoDia;
class QDateTime;
class QLabel;

class PainelProducao : public QFrame {
    Q_OBJECT
public:
    explicit PainelProducao(QWidget *parent = nullptr);

    void mostrar(const ProducaoDoDia &producao, const QDateTime &agora);
    // The own scale's weight as it comes; none hides the line (a line without its own scale).
    void mostrarPesoBalanca(std::optional<double> kg);

    static constexpr int kPontosPeso = 30;
    static constexpr int kPontosValores = 14;

private:
    QLabel *valor(const char *nome, int pontos);
    // The legend above a value; returns the legend.
    QLabel *linha(const QString &legenda, QLabel *valor);
    QString kg(double valor) const;

    QLabel *m_pesoUltima = nullptr;
    QLabel *m_resultadoUltima = nullptr;
    QLabel *m_caixas = nullptr;
    QLabel *m_pesoLiquido = nullptr;
    QLabel *m_ritmo = nullptr;
    QLabel *m_erros = nullptr;
    QLabel *m_ordem = nullptr;
    QLabel *m_produzido = nullptr;
    QLabel *m_restante = nullptr;
    QLabel *m_legendaBalanca = nullptr;
    QLabel *m_pesoBalanca = nullptr;
};
