#include "HostOptions.h"

#include <cstdio>

QString HostOptions::usage()
{
    return QStringLiteral(
        "usage: orvex-host [--conninfo STR] [--language N] [--company N] [--driver KEY=VALUE]...\n"
        "                  [--non-modal] [--screenshot FILE.png] [--quit-after MS]\n"
        "                  [--linha ID] [--data YYYY-MM-DD] [--iniciar] [--log-stdout]\n"
        "                  [--pesquisa SELECT [--pesquisa-coluna N] [--pesquisa-texto TEXT]]\n"
        "                  [--copiar-erro] [--tabela-erros FILE.pdf]\n");
}

bool HostOptions::parse(const QStringList &args, QString *erro)
{
    auto valor = [&](int &i, QString &saida) {
        if (i + 1 >= args.size()) {
            *erro = QStringLiteral("option %1 needs a value").arg(args.at(i));
            return false;
        }
        saida = args.at(++i);
        return true;
    };
    auto inteiro = [&](int &i, int &saida) {
        QString t;
        if (!valor(i, t))
            return false;
        bool ok = false;
        saida = t.toInt(&ok);
        if (!ok)
            *erro = QStringLiteral("option %1 takes a whole number, not '%2'").arg(args.at(i - 1), t);
        return ok;
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        QString t;
        if (a == QLatin1String("--conninfo")) {
            if (!valor(i, conninfo)) return false;
        } else if (a == QLatin1String("--language")) {
            if (!inteiro(i, language)) return false;
        } else if (a == QLatin1String("--company")) {
            if (!inteiro(i, company)) return false;
        } else if (a == QLatin1String("--driver")) {
            if (!valor(i, t)) return false;
            if (!t.contains(QLatin1Char('='))) {
                *erro = QStringLiteral("--driver takes KEY=VALUE, not '%1'").arg(t);
                return false;
            }
            driverSettings << t;
        } else if (a == QLatin1String("--non-modal")) {
            nonModal = true;
        } else if (a == QLatin1String("--screenshot")) {
            if (!valor(i, screenshot)) return false;
        } else if (a == QLatin1String("--quit-after")) {
            if (!inteiro(i, quitAfterMs)) return false;
        } else if (a == QLatin1String("--linha")) {
            if (!valor(i, linha)) return false;
        } else if (a == QLatin1String("--data")) {
            if (!valor(i, t)) return false;
            data = QDate::fromString(t, Qt::ISODate);
            if (!data.isValid()) {
                *erro = QStringLiteral("--data takes YYYY-MM-DD, not '%1'").arg(t);
                return false;
            }
        } else if (a == QLatin1String("--iniciar")) {
            iniciar = true;
        } else if (a == QLatin1String("--log-stdout")) {
            logStdout = true;
        } else if (a == QLatin1String("--pesquisa")) {
            if (!valor(i, pesquisa)) return false;
        } else if (a == QLatin1String("--pesquisa-coluna")) {
            if (!inteiro(i, pesquisaColuna)) return false;
        } else if (a == QLatin1String("--pesquisa-texto")) {
            if (!valor(i, pesquisaTexto)) return false;
        } else if (a == QLatin1String("--copiar-erro")) {
            copiarErro = true;
        } else if (a == QLatin1String("--tabela-erros")) {
            if (!valor(i, tabelaErros)) return false;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(qPrintable(usage()), stdout);
            std::exit(0);
        } else {
            *erro = QStringLiteral("unknown option '%1'\n%2").arg(a, usage());
            return false;
        }
    }
    return true;
}
