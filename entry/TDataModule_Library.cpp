#include "TDataModule_Library.h"

#include "ConfiguracaoLocal.h"
#include "FormatoLocal.h"
#include "TQuery.h"

#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.AfterConnect = [this](TDatabase &) { Database1AfterConnect(); };
    Database1.AposRestabelecer = [this](TDatabase &) { Database1AposRestabelecer(); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

QString TDataModule_Library::pastaExecutavel()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void TDataModule_Library::DataModuleCreate()
{
    const QString caminho = QDir(pastaExecutavel()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (cxLocalizer.carregar(caminho)) {
        cxLocalizer.selecionarIdioma(1);
        cxLocalizer.ativar();
    }
}

void TDataModule_Library::Database1AfterConnect()
{
    // PostgreSQL enables a role by membership, not by password: the deployment's role password
    // is checked by the server's own authentication of that role before the role is taken. A
    // statement parameter would do it too, but statement logging would write the password down.
    Database1.AutenticarPapel(QStringLiteral("orvex_user"),
                              ConfiguracaoLocal::valor(QStringLiteral("banco/senha_papel")).toString());
    Database1.ExecutarDireto(QStringLiteral("SET ROLE orvex_user"));
    AjustarSessao();
}

void TDataModule_Library::Database1AposRestabelecer()
{
    // An own login takes its role again; the host's session had from the host the same
    // formats and company the module sets (the host names its company in DEFAULT COMPANY).
    if (!Database1.Adopted()) {
        Database1AfterConnect();
        return;
    }
    AjustarSessao();
}

void TDataModule_Library::AjustarSessao()
{
    TQuery nls;
    nls.SQL << QStringLiteral("SELECT orvex.set_nls_parameters() FROM dual");
    nls.Open();

    double empresa = 1;
    if (!FormatoLocal::atual().TryStrToFloat(Database1.ParamValue(QStringLiteral("DEFAULT COMPANY")), empresa))
        empresa = 1;
    SetEmpresa(empresa);
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    TQuery q;
    q.SQL << QStringLiteral("SELECT ORVEX.PKG_ORVEX_SET_EMPRESA(:empresa) FROM dual");
    q.ParamByName(QStringLiteral("empresa")).AsFloat(codigoEmpresa);
    q.Open();
}
