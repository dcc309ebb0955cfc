#include "TF_Erro.h"

#include "TQuery.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    resize(479, 208);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("SpeedButton1"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    traduzir();
}

// Created when the module is loaded, before the host tells the language.
void TF_Erro::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::LanguageChange)
        traduzir();
    QDialog::changeEvent(evento);
}

void TF_Erro::traduzir()
{
    setWindowTitle(tr("Mensagem"));
    m_ok->setText(tr("&OK"));
}

void TF_Erro::Translate(const QString &mensagem)
{
    sMensagemTecnica = mensagem;
    QString texto;
    try {
        TQuery q;
        q.SQL << QStringLiteral("select orvex.pkg_erro_mensagem_erro(:1) mensagem from dual");
        q.ParamByName(QStringLiteral("1")).AsString(mensagem);
        q.Open();
        texto = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception &) {
        texto = mensagem; // without the server's wording the raw text is better than nothing
    }
    Memo1->setPlainText(texto);
    exec();
}
