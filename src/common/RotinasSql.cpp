/*
 * Gives screens their sums, shared column lists, record copies, scratch names and all-or-nothing
 * runs of statements. Most routines take a database kind or an open connection; kinds are resolved
 * by ConexaoPorTipo, which needs FormProceda to exist. Record copies follow the target table's
 * column definitions, and the recno of a new row is handed back through the shared RecnoClonado,
 * which the next clone overwrites. Failures come back as a zero, an empty text or false, depending
 * on the routine.
 */
#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/RegistroLog.h"
#include "platform/db/ErroBanco.h"
#include "platform/db/Transacao.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Progresso.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace {

// Turns a call made before FormProceda exists into an exception instead of a null dereference.
TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}


// Falls back to the workstation's own date while DataHoje holds no valid date.
QString Hoje() { return DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate()); }

}  // namespace

// An unknown or empty kind lands on the shared database, so a misspelt kind raises no error. The
// reference belongs to FormProceda and must not outlive it.
Conexao& ConexaoPorTipo(const QString& tipo0) {
    TFormProceda& p = Proceda();
    const QString tipo = tipo0.toLower();
    if (tipo == QLatin1String("tmp")) return p.Tmp;
    if (tipo == QLatin1String("tmprede")) return p.TmpRede;
    if (tipo == QLatin1String("local")) return p.ZelvarLocal;
    if (tipo == QLatin1String("captura")) return p.ZelvarCaptura;
    return p.ZelvarRede;
}

double SomaCampo(const QString& tabela, const QString& expressao, const QString& condicao0, const QString& tipoBanco,
                 Conexao* conexao, ErroBanco* erro) {
    // "temporary" given without a connection falls through to ConexaoPorTipo, which answers
    // ZelvarRede for it.
    Conexao& c = tipoBanco.toLower() == QLatin1String("temporary") && conexao ? *conexao : ConexaoPorTipo(tipoBanco);
    // The word where may be left out: "id=5" becomes " where id=5", while " where id=5" passes
    // unchanged and a blank condition sums the whole table.
    QString condicao = condicao0;
    if (!condicao.trimmed().isEmpty() && !condicao.toLower().contains(QLatin1String("where")))
        condicao = QStringLiteral(" where ") + condicao;
    ConectaSeNecessario(c);
    Consulta q(&c);
    q.setSql(QStringLiteral("select sum(") + expressao + QStringLiteral(") from ") + tabela + u' ' + condicao);
    if (!q.abre()) {
        if (erro) *erro = q.erro();
        return 0;
    }
    // Clears what an earlier call left in the caller's variable, so that a 0 with no error means a
    // real zero or no rows.
    if (erro) erro->limpa();
    if (q.vazio() || q.quantidadeCampos() == 0) return 0;
    return TextoParaFloat(q.campo(0).comoTexto());
}

// Works on the caller's own dataset and moves its cursor. With an empty filtro, a filter already
// set on the dataset stays in force and limits the sum.
double SomaCampoDataSet(Consulta& dados, const QString& campo, const QString& filtro, const QString& titulo) {
    if (!titulo.isEmpty()) JanelaProgresso(titulo, QStringLiteral("criar"), QString(), 0, 0);
    if (!filtro.isEmpty()) dados.setTextoFiltro(filtro);
    const bool estavaAberto = dados.ativo();
    if (estavaAberto) {
        // Keeps bound controls from following the cursor through every row; the matching call at
        // the end runs only for a dataset that was already open.
        dados.desabilitaControles();
        dados.primeiro();
    } else {
        dados.setSql(dados.sql().toLower());
        dados.abre();
    }
    // The row count is known only once the dataset is open, so the bar gets its maximum here: 250
    // rows set it to 250, and each row then advances it by one.
    if (!titulo.isEmpty()) JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 0, dados.totalRegistros());
    double soma = 0;
    if (dados.ativo()) {
        // Fetched once before the loop; the field reads the current row each time, so it follows
        // the cursor.
        const Campo c = dados.campo(campo);
        for (dados.primeiro(); !dados.eof(); dados.proximo()) {
            soma += TextoParaFloat(c.comoTexto());
            if (!titulo.isEmpty()) JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
        }
        dados.primeiro();
    }
    if (!filtro.isEmpty()) dados.setTextoFiltro(QString());
    if (!titulo.isEmpty()) JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    if (estavaAberto) dados.habilitaControles();
    return soma;
}

QString ListaCamposTabela(const QString& tabelaDestino, const QString& tabelaOrigem, const QString& tipoDestino,
                          const QString& tipoOrigem) {
    Conexao& origem = ConexaoPorTipo(tipoOrigem);
    Conexao& destino = ConexaoPorTipo(tipoDestino);
    ConectaSeNecessario(origem);
    ConectaSeNecessario(destino);
    Consulta q(&origem);
    // Only the column definitions matter here, so one row is enough and an empty source table
    // works too.
    AbreSql(q, origem, QStringLiteral("select * from ") + tabelaOrigem + QStringLiteral(" limit 0,1"), true);
    if (!q.ativo()) return QString();
    QStringList campos;
    for (const DefinicaoCampo& d : q.definicoes()) {
        if (d.nome.toUpper() == QLatin1String("RECNO")) continue;
        try {
            // The source's columns set the order of the list. With nome and valor in the source
            // and only nome in the target, the answer is " nome ".
            if (ExisteCampo(destino, tabelaDestino, d.nome)) campos << u' ' + d.nome.toLower() + u' ';
        } catch (const std::exception&) {
            // one column that cannot be tested does not spoil the list
        }
    }
    return campos.join(u',');
}

namespace {

// Fills the appended target record from the source's current row.
bool CopiaLinha(Consulta& origem, Consulta& alvo, const QString& coluna1, const QString& valor1, const QString& coluna2,
                const QString& valor2) {
    static const QString excluidas = QStringLiteral("recno,idc_perfil");
    alvo.anexa();
    for (const DefinicaoCampo& d : alvo.definicoes()) {
        // The target's columns drive the copy: the coluna1 and coluna2 overrides win over the
        // source, and a column the source lacks is not set at all.
        const QString nome = d.nome.toLower();
        if (excluidas.contains(nome)) continue;
        try {
            if (!coluna1.isEmpty() && nome == coluna1.toLower())
                alvo.campo(d.nome).define(valor1);
            else if (!coluna2.isEmpty() && nome == coluna2.toLower())
                alvo.campo(d.nome).define(valor2);
            else if (const Campo fonte = origem.campoSeExiste(d.nome); fonte.valido())
                alvo.campo(d.nome).defineValor(fonte.valor());
        } catch (const std::exception&) {
            // a value the column does not take is left out
        }
    }
    return alvo.grava();
}

// Writes the source's text as a literal for the target column's type: reals, dates and date-times
// are converted, and everything else, whole numbers included, goes in quoted.
QString LiteralClone(const DefinicaoCampo& d, const QString& texto) {
    switch (d.tipo) {
    case TipoCampo::Real: return FloatSql(TextoParaFloat(texto));
    case TipoCampo::Data: return DataSql(texto);
    case TipoCampo::DataHora: return DataHoraSql(texto);
    default: return Aspas(texto);
    }
}

}  // namespace

// Three ways of copying: every row through the dataset, the current row through the dataset, or an
// empty insert followed by one update per column. Any other modo writes nothing and answers true.
bool ClonaRegistro(Consulta& origem, Conexao& conexao, const QString& tabela, const QString& coluna1,
                   const QString& valor1, const QString& coluna2, const QString& valor2, const QString& modo,
                   const QString& atualiza) {
    if (!IdentificadorSqlValido(tabela)) return true;
    ConectaSeNecessario(conexao);
    Consulta alvo(&conexao);
    AbreSql(alvo, conexao, QStringLiteral("select * from ") + tabela + QStringLiteral(" limit 0,1"), true);
    if (!alvo.ativo()) return true;
    alvo.setTabela(tabela);

    // A copy that was not written fails the clone: a caller inside a unit
    // (a cancellation that copies and then deletes) must not go on without it.
    bool ok = true;
    if (modo.isEmpty()) {
        // Moves the source's cursor from its first row and stops at the first row that fails; rows
        // already copied stay unless the caller's own transaction undoes them.
        for (origem.primeiro(); ok && !origem.eof(); origem.proximo())
            ok = CopiaLinha(origem, alvo, coluna1, valor1, coluna2, valor2);
    } else if (modo == QLatin1String("1") && atualiza != QLatin1String("update")) {
        ok = CopiaLinha(origem, alvo, coluna1, valor1, coluna2, valor2);
        // Must be read before anything else inserts on this connection, since the id is that of
        // the session's last insert.
        if (ok) RecnoClonado = QString::number(conexao.ultimoIdInserido());
    } else if (modo == QLatin1String("1")) {
        if (!conexao.executa(QStringLiteral("insert into ") + tabela + QStringLiteral(" () values ()"))) {
            // Once more through the executor, which shows and logs the failure.
            ok = ExecutaSql(QStringLiteral("insert into ") + tabela + QStringLiteral(" () values ()"), &conexao);
            alvo.fecha();
            return ok;
        }
        // The row just inserted, by this session's insert id: another
        // workstation's insert in between cannot take its place.
        const QString recno = QString::number(conexao.ultimoIdInserido());
        RecnoClonado = recno;
        const bool cliente = tabela.toLower() == QLatin1String("cliente");
        bool clienteFeito = false;
        for (const DefinicaoCampo& d : alvo.definicoes()) {
            const QString nome = d.nome.toLower();
            // A cloned customer needs its own number, a marker name and today's date instead of
            // the source's. The first of these columns reached writes all three in one update, and
            // clienteFeito skips the others.
            if (cliente && QStringLiteral("id_cliente,fantasia,clientedesde").contains(nome)) {
                if (clienteFeito) continue;
                clienteFeito = true;
                // Takes the next number after the last one in use: 41 gives 42.
                const qint64 id = UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"),
                                                   QStringLiteral("id_cliente"), QString(), &conexao) + 1;
                ok = ExecutaSql(QStringLiteral("update cliente set id_cliente=") + QString::number(id) +
                                    QStringLiteral(",fantasia=") +
                                    Aspas(QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA")) +
                                    QStringLiteral(",clientedesde=") + DataSql(Hoje()) +
                                    QStringLiteral(" where recno=") + Aspas(recno),
                                &conexao, false) &&
                     ok;
                continue;
            }
            if (nome == QLatin1String("recno") || nome == QLatin1String("logomarca")) continue;
            // The column name is joined into the statement unquoted, so only a plain identifier
            // may pass.
            if (!IdentificadorSqlValido(d.nome)) continue;
            const Campo fonte = origem.campoSeExiste(d.nome);
            if (!fonte.valido()) continue;
            const QString texto = fonte.comoTexto();
            // An empty source value is not written, so the column keeps what the empty insert gave
            // it.
            if (texto.isEmpty()) continue;
            // The call stands to the left of && so that it still runs after an earlier column
            // failed; the other way round, one failure would skip all the remaining columns.
            ok = ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + d.nome + u'=' +
                                LiteralClone(d, texto) + QStringLiteral(" where recno=") + recno,
                            &conexao, true) &&
                 ok;
        }
    }
    alvo.fecha();
    return ok;
}

// Closing and deleting have separate try blocks, so a failed close still frees the object. The
// caller's pointers dangle afterwards, and the same dataset must not be passed twice.
void FechaLibera(Consulta* dados, Consulta* segundo, Consulta* terceiro) {
    for (Consulta* q : {dados, segundo, terceiro}) {
        if (!q) continue;
        try {
            q->fecha();
        } catch (...) {
        }
        try {
            delete q;
        } catch (...) {
        }
    }
}

QString NomeTabelaTmp() {
    // The draw runs from 0 to 9999998 and is padded to seven digits: user 12 drawing 345 gets
    // "tmp12g0000345".
    const qint64 sorteio = QRandomGenerator::global()->bounded(9999999);
    const QString nome = QStringLiteral("tmp") + IdUsuarioLogado + u'g' + ZerosEsquerda(sorteio, 7);
    // A random name: the drop only clears an old table of the same draw, and
    // the caller's create tells when the name is still taken.
    (void)ExecutaSql(QStringLiteral("drop table if exists ") + nome, &Proceda().ZelvarRede);
    return nome;
}

bool ExecutaEmTransacao(Conexao& conexao, const QStringList& comandos, QString* erroTexto) {
    QString falhou;
    ErroBanco erro;
    {
        // The block ends the transaction before anything is logged: leaving it without confirma
        // rolls the unit back, and a log row written inside could be lost with it.
        Transacao t(conexao);
        if (!t.iniciada()) {
            erro = conexao.erro();
        } else {
            for (const QString& sql : comandos) {
                if (!conexao.executa(sql)) {
                    falhou = sql;
                    erro = conexao.erro();
                    break;
                }
                // With replication on, a statement that cannot be journalled counts as failed, so
                // the data and its journal cannot drift apart.
                if (ReplicacaoAtiva == QLatin1String("1") &&
                    !RegistraSincronia(conexao, QStringLiteral("sql"), TabelaDoSql(sql), QString(), sql, QString())) {
                    falhou = sql;
                    erro = MontaErroBanco(0, QStringLiteral("sincronia"));
                    erro.classe = ClasseErroBanco::Outro;
                    break;
                }
            }
            // Commits only when no statement failed. If the commit itself fails, falhou stays
            // empty and the log carries just the server's text.
            if (falhou.isEmpty() && !t.confirma()) erro = conexao.erro();
        }
    }
    if (!erro.houve()) return true;
    RegistraLog(QStringLiteral("Executa Sql Rede"), falhou + QStringLiteral("\r\n") + erro.mensagem);
    if (erroTexto) *erroTexto = erro.mensagem;
    return false;
}
