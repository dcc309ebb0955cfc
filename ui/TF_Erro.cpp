#include "TF_Erro.h"

#include "TQuery.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    resize(479, 208);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("SpeedButton1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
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
