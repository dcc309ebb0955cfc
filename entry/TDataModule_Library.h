#pragma once
// The module's shared data module: the one database connection "Data_Base", the user
// interface language and the component translations.
#include "TDatabase.h"
#include "TradutorComponentes.h"

#include <QObject>
#include <QStringList>

// The three user-interface languages, indexed from 1.
struct SeletorIdioma {
    static inline const QStringList idiomas{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                            QStringLiteral("English")};
    int ActiveLanguage = 1;
    QString nomeAtivo() const { return idiomas.value(ActiveLanguage - 1); }
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    TDatabase Database1{QStringLiteral("Data_Base")};
    SeletorIdioma siLangDispatcher_Main;
    TradutorComponentes cxLocalizer;

    void DataModuleCreate();
    void Database1AfterConnect();
    // A lost session re-established: the new server session gets what the lost one had.
    void Database1AposRestabelecer();
    void SetEmpresa(double codigoEmpresa);

    // Folder of the host's executable, where "traducaodevexpress.ini" is looked for.
    static QString pastaExecutavel();

private:
    // The ERP's log-in steps of every session: formats and the working company.
    void AjustarSessao();
};

extern TDataModule_Library *DataModule_Library;
