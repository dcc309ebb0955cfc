// The scale parser against seeded pseudo-random bytes: no crash, no broken invariant.
#include "CorpoFuzzBalanca.h"

#include <QtTest>
#include <random>
#include <vector>

class TstFuzzBalanca : public QObject {
    Q_OBJECT
private slots:
    void entradasAleatorias()
    {
        std::mt19937 gerador(20240611u);
        // Bytes biased towards what frames hold, so the parser gets past its first checks.
        const QByteArray alfabeto("0123456789 .,[]U-SM\r\n\x02\xFF");
        for (int caso = 0; caso < 4000; ++caso) {
            std::vector<uint8_t> dados(gerador() % 600);
            for (uint8_t &b : dados)
                b = (gerador() % 4) ? uint8_t(alfabeto.at(gerador() % alfabeto.size())) : uint8_t(gerador());
            const QString erro = executarCorpoFuzzBalanca(dados.data(), dados.size());
            QVERIFY2(erro.isEmpty(), qPrintable(QStringLiteral("caso %1: %2").arg(caso).arg(erro)));
        }
    }
};

QTEST_GUILESS_MAIN(TstFuzzBalanca)
#include "tst_fuzz_balanca.moc"
