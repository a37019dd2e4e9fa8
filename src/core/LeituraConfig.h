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
class MesmaLeituraConfig {
public:
    explicit MesmaLeituraConfig(bool postagem = false);
    ~MesmaLeituraConfig();
    MesmaLeituraConfig(const MesmaLeituraConfig&) = delete;
    MesmaLeituraConfig& operator=(const MesmaLeituraConfig&) = delete;

private:
    bool postagem_;
};
