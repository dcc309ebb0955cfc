#pragma once
// A fresh database for the label-thread suites: the station's session as "Data_Base" with
// company 1 chosen, line 10 (plant code 7) numbering boxes with eight digits, and a recorder in
// place of the operator's message dialog.
#include "BancoTeste.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"

#include <QList>
#include <memory>

class TDatabase;

class BancoEtiqueta {
public:
    static constexpr int kPrazo = 20000;

    explicit BancoEtiqueta(const QString &suite);
    // Waits for label threads still running, then gives the dialog back.
    ~BancoEtiqueta();
    BancoEtiqueta(const BancoEtiqueta &) = delete;
    BancoEtiqueta &operator=(const BancoEtiqueta &) = delete;

    BancoTeste &banco() { return *m_banco; }
    void admin(const QString &sql) { m_banco->admin(sql); }

    // Runs the request to its end (failing the test program when it hangs).
    static std::shared_ptr<EstadoEtiqueta> rodar(const TEtiqueta &e, JanelaEtiqueta janela = {});

    // The messages the label thread showed, in order; the suite clears them between cases.
    QList<MensagemPadrao> mensagens;

private:
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
};
