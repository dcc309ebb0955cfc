#pragma once
// What the simulated scale weighs, frame after frame: a list of weights, each held for a
// number of frames, played in a loop. A weight reads as moving for its first frames after a
// change, as a real scale's does while the box settles.
#include <QList>
#include <QString>

struct LeituraPeso {
    double peso = 0.0;
    bool estavel = false;
};

class RoteiroPesos {
public:
    struct Etapa {
        double peso = 0.0;
        int quadros = 1;
    };

    RoteiroPesos() = default;
    explicit RoteiroPesos(QList<Etapa> etapas) : FEtapas(std::move(etapas)) {}

    // One frame per weight of "0,12.5,12.5" (blanks allowed); false with erro set otherwise.
    bool definirLista(const QString &lista, QString *erro);
    // Lines "WEIGHT [MILLISECONDS]": the weight held that long at one frame per intervaloMs
    // (at least one frame), or one frame without a time. Blank and '#' lines are skipped.
    bool definirArquivo(const QString &conteudo, int intervaloMs, QString *erro);

    // Frames a new weight reads as moving; 0 makes every frame stable.
    void setQuadrosInstaveis(int n) { FQuadrosInstaveis = n; }
    bool vazio() const { return FEtapas.isEmpty(); }
    const QList<Etapa> &etapas() const { return FEtapas; }

    LeituraPeso proximo();

private:
    static bool lerPeso(const QString &texto, double &peso, QString *erro);
    bool lerLinha(const QString &linha, int intervaloMs, QString *erro);

    QList<Etapa> FEtapas;
    int FQuadrosInstaveis = 1;
    qsizetype FEtapa = 0;
    int FQuadroNaEtapa = 0;
    bool FComecou = false;
    double FPesoAnterior = 0.0;
    int FIguais = 0; // frames in a row with this weight before the current one
};
