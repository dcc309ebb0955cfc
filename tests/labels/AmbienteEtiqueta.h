#pragma once
// What a label thread suite stands on: a fresh database adopted as the module's connection,
// and the operator's messages recorded instead of shown (the label thread waits for each).
#include "BancoTeste.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"

#include <QList>

class AmbienteEtiqueta {
public:
    explicit AmbienteEtiqueta(const QString &suite) : m_banco(suite), m_db(QStringLiteral("Data_Base"))
    {
        m_db.Adopt(m_banco.novaSessao());
        MensagemPadraoTeste::substituir([this](const MensagemPadrao &m) { mensagens << m; });
    }
    // Wait for the label threads first (TGeraEtiquetaTesteira::AguardarTodas): they use the
    // connection and the recorder.
    ~AmbienteEtiqueta() { MensagemPadraoTeste::substituir({}); }
    AmbienteEtiqueta(const AmbienteEtiqueta &) = delete;
    AmbienteEtiqueta &operator=(const AmbienteEtiqueta &) = delete;

    BancoTeste &banco() { return m_banco; }

    QList<MensagemPadrao> mensagens;

private:
    BancoTeste m_banco;
    TDatabase m_db;
};
