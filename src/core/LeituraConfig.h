#pragma once
// One user action (a typed code, a save) that asks several settings of one
// company outside a unit of work: while an object of this class lives,
// ConfigAtiva(name, company) (core/Direitos.h) reads the company's row once
// and answers from it until the action writes anything on the shared
// connection.  Outside such a scope, and across scopes, every read asks the
// server, as other workstations may change the settings at any moment.
//
// A posting that writes no setting (a line's save) passes `postagem`: the
// row read once then stands across the posting's own unit of work and its
// writes, which cannot have changed it.
//
// The actions on one open document (its lines typed and saved one after the
// other) pass the document's key: the row then also stands from one action
// to the next while they keep that key.  A new key, or
// EsqueceLeituraConfig() when a document is begun or left, reads it again,
// so that the next sale takes a setting changed in between.
#include <QString>

class MesmaLeituraConfig {
public:
    explicit MesmaLeituraConfig(bool postagem = false, const QString& documento = QString());
    ~MesmaLeituraConfig();
    MesmaLeituraConfig(const MesmaLeituraConfig&) = delete;
    MesmaLeituraConfig& operator=(const MesmaLeituraConfig&) = delete;

private:
    bool postagem_;
    QString documento_;
    QString documentoAnterior_;
};

// Drops the company row a document's actions keep.
void EsqueceLeituraConfig();

// The key of the open document whose actions are running (empty outside
// one): what else such an action reads once for the whole document (the
// customer's tax profile) is kept under it.
QString DocumentoDasLeituras();
