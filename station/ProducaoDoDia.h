#pragma once
// The day's production of the line and date the window shows, as the panel beside the grid
// tells it: read from the rows once (at open, at a change of line or date, at Atualizar) and
// then kept by what the station itself records, reading by reading, with no query per box.
#include <QDateTime>
#include <QList>
#include <QHash>
#include <QString>
#include <optional>

// One row the station wrote for a reading, as the reading thread hands it to the window.
struct RegistroProducao {
    // The log row; a box's own row may be handed over without it (lote names it then).
    qint64 id = 0;
    // The row's line (0 when it names none).
    double linha = 0;
    // The box stored (id_lote_entrada) when the row is a box's own row, else 0.
    qint64 lote = 0;
    // A box's net weight, or the gross weight the refused reading carried (0 when none), kg.
    double peso = 0;
    // Empty for a box; the row's error text otherwise.
    QString erro;
    // The box's order and item.
    qint64 ordem = 0;
    qint64 item = 0;
};

class ProducaoDoDia {
public:
    // Boxes per minute are counted over this last stretch of time.
    static constexpr int kJanelaRitmoSegundos = 600;

    // The order item the line packs now and how much of it is done, in boxes or in kg as the
    // item counts it.
    struct Item {
        qint64 ordem = 0;
        qint64 id = 0;
        bool emCaixas = true;
        double quantidade = 0;
        double produzido = 0;
        double restante() const { return quantidade > produzido ? quantidade - produzido : 0; }
    };
    // The newest row: its weight and its result (a box's own row is OK; any other row failed,
    // with its text, which a failure that stopped the line may leave empty).
    struct Ultimo {
        double peso = 0;
        bool caixa = false;
        QString erro;
    };
    // The figures of the line and date.
    struct Figuras {
        double linha = 0;
        // The date shown is the server's today: only then do the station's new rows belong to it.
        bool hoje = true;
        int caixas = 0;
        double pesoLiquido = 0;
        int erros = 0;
        std::optional<Ultimo> ultimo;
        std::optional<Item> item;
    };
    // What the rows of the line and date say when read.
    struct Leitura : Figuras {
        // The rows of the last kJanelaRitmoSegundos, with how long ago they were written.
        struct Recente {
            qint64 id = 0;
            qint64 lote = 0;
            qint64 segundos = 0;
        };
        QList<Recente> recentes;
    };

    enum class Efeito {
        Ignorado,  // another line or day, or a row the last reading already counted
        Contado,
        OutroItem  // counted; the box names an item other than the one shown: read it
    };

    void carregar(const Leitura &leitura, const QDateTime &agora);
    Efeito registrar(const RegistroProducao &registro, const QDateTime &agora);
    void definirItem(const Item &item) { m_figuras.item = item; }

    int caixas() const { return m_figuras.caixas; }
    double pesoLiquido() const { return m_figuras.pesoLiquido; }
    int erros() const { return m_figuras.erros; }
    const std::optional<Ultimo> &ultimo() const { return m_figuras.ultimo; }
    const std::optional<Item> &item() const { return m_figuras.item; }
    double caixasPorMinuto(const QDateTime &agora) const;

    // The gross weight a reading carries ("…15500g" at its end), kg; 0 when none.
    static double pesoDaLeitura(const QString &leitura);

private:
    static QString chave(qint64 id, qint64 lote);
    void esquecerAntigas(const QDateTime &agora);

    // Nothing counts before the first reading.
    Figuras m_figuras = [] {
        Figuras nenhuma;
        nenhuma.hoje = false;
        return nenhuma;
    }();
    // The rows of the last stretch and when they came, so a row both read and handed over
    // counts once.
    QHash<QString, QDateTime> m_chaves;
    QList<QDateTime> m_horasCaixas;
};
