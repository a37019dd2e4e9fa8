/*
 * Checks customer contacts and pets before they are saved, writes the pet row and words a pet's
 * age. The Confere functions stop at the first rule broken and return its refusal, or an empty one
 * when the row passes. ConfereAnimal only reads the database, so its answer on the pet code can be
 * outdated by the time of the save. GravaAnimal therefore repeats that test under a named lock and
 * inside a transaction, then inserts or updates petanimal according to the dataset's state. It
 * does not repeat the other rules, so ConfereAnimal has to run first.
 */
#include "customers/ContatosAnimais.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/LeituraDireta.h"
#include "core/Sql.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDateTime>

namespace {

// Stations exclude each other only while they ask for this same name, so any other code that
// assigns pet codes or ids must take it too.
const QString BloqueioAnimal = QStringLiteral("zelvar.petanimal");

// A refusal points either at a grid column or, with `coluna` empty, at a control; chip, codigo,
// pedigree and foto use the control.
RecusaCliente RecusaLista(const QString& texto, const QString& coluna, const QString& controle = QString(),
                          const QString& tipo = QStringLiteral("OK")) {
    return MontaRecusaCliente(texto, QString(), controle, coluna, tipo);
}

// Trimmed, so a value made only of blanks counts as empty in the mandatory-field tests.
QString Valor(const LinhaCliente& l, const char* coluna) { return l.value(QString::fromLatin1(coluna)).trimmed(); }

QString PrimeiroValor(Conexao& conexao, const QString& sql) { return PrimeiroValorDireto(conexao, sql); }

}  // namespace

RecusaCliente ConfereContato(const LinhaCliente& l) {
    const QString msg = Valor(l, "msg");
    if (msg != u"S" && msg != u"N")
        return RecusaLista(QStringLiteral(", campo só pode ser (S=Sim) ou (N=Não) !!!"), QStringLiteral("msg"));
    if (!ValidaEmail(Valor(l, "email"))) return RecusaLista(QString(), QStringLiteral("email"));
    if (Valor(l, "contato").isEmpty())
        return RecusaLista(QStringLiteral(" nome do contato nao pode ficar em branco !!!"), QStringLiteral("contato"));
    return {};
}

// Case carries meaning here (lower case is a neutered animal), so the value must not be
// upper-cased before the test; an empty text is refused.
bool SexoAnimalValido(const QString& sexo) {
    return sexo == u"M" || sexo == u"F" || sexo == u"f" || sexo == u"m";
}

// A blank code is never in use, so many animals may go without one. `recno` is the animal being
// saved, 0 or less when it has no row yet; then one row with the code is enough.
bool CodigoAnimalEmUso(Conexao& conexao, const QString& codigo, qint64 recno) {
    if (codigo.trimmed().isEmpty()) return false;
    const QString primeiro = PrimeiroValor(conexao, QStringLiteral("select recno from petanimal where codigo=") +
                                                        Aspas(codigo.trimmed()) + QStringLiteral(" order by recno limit 1"));
    if (primeiro.isEmpty()) return false;
    // With rows 5 and 9 sharing a code, saving 9 finds 5 first and ends here; saving 5 finds
    // itself and needs the second query to see 9.
    if (recno <= 0 || TextoParaInteiro(primeiro) != recno) return true;
    // The first one is this animal: another may still carry the code too.
    return !PrimeiroValor(conexao, QStringLiteral("select recno from petanimal where codigo=") + Aspas(codigo.trimmed()) +
                                       QStringLiteral(" and recno<>") + QString::number(recno) + QStringLiteral(" limit 1"))
                .isEmpty();
}

RecusaCliente ConfereAnimal(Conexao& conexao, const LinhaCliente& l, qint64 recno, bool temFoto) {
    const ChavesModulo& o = ConfigModulo;
    if (Valor(l, "nome").isEmpty())
        return RecusaLista(QStringLiteral(", nome do animal não pode ficar em branco !!!"), QStringLiteral("nome"));
    // Read without trimming, unlike the other fields: "M " is refused.
    if (!SexoAnimalValido(l.value(QStringLiteral("sexo"))))
        return RecusaLista(QStringLiteral(", sexo do animal tem que ser (M = macho),(m = macho castrado),(F = fêmea)ou"
                                          "(f = fêmea castrada)  !!!"),
                           QStringLiteral("sexo"));
    const QString especie = Valor(l, "especie");
    // The species is looked up only when petespecie has at least one row; with an empty table any
    // text passes. A blank species skips this and is refused further down only if petespecieobriga
    // is set.
    if (!especie.isEmpty() && !PrimeiroValor(conexao, QStringLiteral("select 1 from petespecie limit 1")).isEmpty() &&
        PrimeiroValor(conexao, QStringLiteral("select 1 from petespecie where descricao=") + Aspas(especie) +
                                   QStringLiteral(" limit 1"))
            .isEmpty())
        return RecusaLista(QStringLiteral(", espécie [") + especie +
                               QStringLiteral("] não encontrada na tabela de espécies, verifique !!!"),
                           QStringLiteral("especie"));
    const QString prefixo = QStringLiteral(", foi definido na configuração que ");
    if (Valor(l, "raca").isEmpty() && o.petracaobriga)
        return RecusaLista(prefixo + QStringLiteral("a raça não pode ficar em branco !!!"), QStringLiteral("raca"));
    if (Valor(l, "chip").isEmpty() && o.petchipobriga)
        return RecusaLista(prefixo + QStringLiteral("o chip não pode ficar em branco !!!"), QString(), QStringLiteral("chip"));
    if (CodigoAnimalEmUso(conexao, Valor(l, "codigo"), recno))
        return RecusaLista(QStringLiteral(", este código já está relacionado a outro animal !!!"), QString(),
                           QStringLiteral("codigo"), QStringLiteral("ERRO"));
    if (Valor(l, "pelagem").isEmpty() && o.petpelagemobriga)
        return RecusaLista(prefixo + QStringLiteral("a pelagem não pode ficar em branco !!!"), QStringLiteral("pelagem"));
    if (Valor(l, "pedigree").isEmpty() && o.petpedigreeobriga)
        return RecusaLista(prefixo + QStringLiteral("o pedigree não pode ficar em branco !!!"), QString(),
                           QStringLiteral("pedigree"));
    if (Valor(l, "especie").isEmpty() && o.petespecieobriga)
        return RecusaLista(prefixo + QStringLiteral("a especie não pode ficar em branco !!!"), QStringLiteral("especie"));
    if (!temFoto && o.petfotoobriga)
        return RecusaLista(prefixo + QStringLiteral("a foto não pode ficar em branco !!!"), QString(), QStringLiteral("foto"));
    if (Valor(l, "nascimento").isEmpty() && o.petnascimentoobriga)
        return RecusaLista(prefixo + QStringLiteral("a data de nascimento não pode ficar em branco !!!"),
                           QStringLiteral("nascimento"));
    return {};
}

// `gravado` is set only after the commit. A dataset that is closed, has no connection or is
// neither inserting nor editing returns early with no refusal or error text, so callers must test
// `gravado` and not the absence of a message.
AnimalGravado GravaAnimal(Consulta& dados) {
    AnimalGravado r;
    if (!dados.ativo() || !dados.conexao()) return r;
    const bool novo = dados.estado() == EstadoConsulta::Insercao;
    if (!novo && dados.estado() != EstadoConsulta::Edicao) return r;
    Conexao& c = *dados.conexao();
    const qint64 recno = novo ? 0 : dados.campo(u"recno").comoInteiro();
    // Declared outside the transaction's block so that it outlives it: the next station gets the
    // lock only once this one's row is committed, and its duplicate test can see that row.
    BloqueioNomeado trava(c, BloqueioAnimal, 15);
    if (!trava.obtido()) {
        r.recusa = RecusaLista(QStringLiteral(", outra estação está gravando animais, tente novamente !!!"), QString());
        return r;
    }
    {
        Transacao t(c);
        if (!t.iniciada()) {
            r.erro = c.erro().mensagem;
            r.motivo = MotivoFalhaRegistrada(QStringLiteral("Gravação Animal"), c.erro());
            return r;
        }
        // A new animal passes recno 0, so every row holding the code counts as another animal.
        if (CodigoAnimalEmUso(c, dados.campo(u"codigo").comoTexto(), recno)) {
            r.recusa = RecusaLista(QStringLiteral(", este código já está relacionado a outro animal !!!"), QString(),
                                   QStringLiteral("codigo"), QStringLiteral("ERRO"));
            return r;
        }
        // Keeps the dataset's events from reacting to the fields filled in below.
        EventosSuspensos pausa(dados);
        dados.campo(u"atualizado").defineDataHora(QDateTime::currentDateTime());
        if (novo) {
            const qint64 proposto = dados.campo(u"id_animal").comoInteiro();
            // A proposed id above 0 goes through CodigoLivre first. Without one, or when that
            // gives nothing positive, the highest id plus 1 is used: 41 gives 42, an empty table
            // gives 1. The lock keeps two stations from computing the same number.
            qint64 id = proposto > 0 ? CodigoLivre(QStringLiteral("petanimal"), QStringLiteral("rede"),
                                                   QStringLiteral("id_animal"), QString::number(proposto), &c)
                                     : 0;
            if (id <= 0)
                id = TextoParaInteiro(PrimeiroValor(c, QStringLiteral("select ifnull(max(id_animal),0)+1 from petanimal")));
            dados.campo(u"id_animal").defineInteiro(id);
            r.recno = TextoParaInteiro(InsereRegistro(dados, QStringLiteral("petanimal"), false));
            if (r.recno <= 0) {
                // The insert has logged the server's text.
                r.erro = c.erro().mensagem;
                r.motivo = MotivoFalhaBanco(c.erro());
                return r;
            }
        } else {
            if (!GravaAlteracoes(dados, QStringLiteral("petanimal"), QString::number(recno))) {
                r.erro = c.erro().mensagem;
                r.motivo = MotivoFalhaBanco(c.erro());
                return r;
            }
            r.recno = recno;
        }
        // Errors are copied from the connection before returning, while they still describe this
        // failure.
        if (!t.confirma()) {
            r.erro = c.erro().mensagem;
            r.motivo = MotivoFalhaRegistrada(QStringLiteral("Gravação Animal"), c.erro());
            return r;
        }
    }
    r.gravado = true;
    return r;
}

// A valid death date stops the count: born in 2010 and dead in 2020, the pet keeps the age it had
// at death whatever `hoje` is. Without a valid birth date the text is empty.
QString IdadeAnimal(const QDate& nascimento, const QDate& falecimento, const QDate& hoje) {
    if (!nascimento.isValid()) return {};
    return IdadeTexto(nascimento, falecimento.isValid() ? falecimento : hoje);
}
