#include "schema/EsquemaProducao.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoProducao.h"

namespace {

// Rows of an order without a number belong to no order and are removed; each
// goes to the activity log first, whole.
bool ExcluiSemNumero(const char* tabela, const char* condicao) {
    bool ok = true;
    const QString t = QLatin1String(tabela);
    ok &= ExcluiLinhasRegistradas(t, QLatin1String(condicao), QStringLiteral("Exclusão Produção sem Número"),
                                  t + QStringLiteral(" excluído por não ter número: "));
    return ok;
}

// Tax rates need seven decimals; the engine never changes a double's width.
bool SeteCasas(const QString& tabela, const char* coluna) {
    return MudaTipoSeDifere(QStringLiteral("rede"), tabela, QLatin1String(coluna), QStringLiteral("DOUBLE(16,7)"));
}

// Moves an old text column to its id: the column is dropped only when the
// update went through, so that a failed move keeps the texts for the next
// declaration.  Structure changes are not journalled: each replicated
// database moves its own columns when it declares the table.  False when
// the move failed (shown or logged); `movida` tells whether the column was
// dropped now.
[[nodiscard]] bool MoveColuna(const QString& tabela, const char* coluna, const QString& atualiza,
                              bool* movida = nullptr) {
    Conexao& c = ConexaoZelvarRede();
    const QString col = QLatin1String(coluna);
    if (movida) *movida = false;
    if (!ExisteColuna(c, tabela, col)) return true;
    if (!atualiza.isEmpty() && !ExecutaRedeSemJournalMostra(atualiza, false)) return false;
    if (!ExecutaRedeSemJournalMostra(QStringLiteral("alter table %1 drop %2").arg(tabela, col), true)) return false;
    if (movida) *movida = true;
    return true;
}

// A raw-material line once named its item by `item`; it names it by the
// item's recno now.
bool MoveItem(const QString& t) {
    bool ok = true;
    const QString liga = QStringLiteral("update %1 inner join produtos on produtos.empresa=%1.empresa and  produtos.numero=%1.numero"
                                        " and  produtos.codigo=%1.codigorelacao and  produtos.item=%1.item"
                                        " set %1.id_produto=produtos.recno where %1.id_produto is null").arg(t);
    Conexao& c = ConexaoZelvarRede();
    if (!ExisteColuna(c, t, QStringLiteral("item"))) return ok;
    if (!ExecutaRedeSemJournalMostra(liga, true)) return false;
    ok &= ExecutaRedeSemJournalMostra(QStringLiteral("alter table %1 drop item").arg(t), true);
    return ok;
}

bool DepoisProducao(const QString&) {
    bool ok = true;
    ok &= ExcluiSemNumero("producao", "Numero='' or Numero is null");
    ok &= ExecutaRedeSemJournal(QStringLiteral("update producao Set Tipo='Z' where Tipo='2'"));
    ok &= ExecutaRedeSemJournal(QStringLiteral("update producao Set Tipo='3' where Tipo='0'"));
    return ok;
}

bool DepoisProdutos(const QString& t) {
    bool ok = true;
    ok &= ExcluiSemNumero("produtos", "Numero=''");
    ok &= ExecutaRedeSemJournal(QStringLiteral("update produtos Set Tipo='Z' where Tipo='2'"));
    ok &= ExecutaRedeSemJournal(QStringLiteral("update produtos Set Tipo='3' where Tipo='0'"));
    ok &= SeteCasas(t, "mva");
    ok &= SeteCasas(t, "IcmsSubstituicao");
    return ok;
}

bool DepoisMatPrima(const QString& t) {
    bool ok = true;
    ok &= ExcluiSemNumero("matprima", "Numero=''");
    // a raw material is "Z" or a component of its own; "0" is not turned into "3"
    ok &= ExecutaRedeSemJournal(QStringLiteral("update matprima Set Tipo='Z' where Tipo='2'"));
    ok &= MoveItem(t);
    return ok;
}

bool DepoisProcesso(const QString& t) {
    bool ok = true;
    // `maquina` went with the operator's text: kept while `operador` is there
    bool movida = false;
    ok &= MoveColuna(t, "operador",
                     QStringLiteral("update processo inner join operador on operador.operador=processo.operador"
                                    " set processo.id_operador=operador.id_operador"),
                     &movida);
    if (movida) ok &= MoveColuna(t, "maquina", QString());
    ok &= MoveColuna(t, "MaquinaOperacao",
                     QStringLiteral("update processo inner join maquina on maquina.maquina=processo.MaquinaOperacao"
                                    " set processo.id_maquina=maquina.id_maquina"));
    ok &= MoveColuna(t, "atividade",
                     QStringLiteral("update processo inner join prodativ on prodativ.Atividade=processo.Atividade"
                                    " set processo.id_prodativ=prodativ.id_prodativ"));
    ok &= ExecutaRedeSemJournalMostra(
        QStringLiteral("update processo inner join produtos on produtos.empresa=processo.empresa and"
                       "  produtos.numero=processo.numero and  produtos.codigo=processo.codigo"
                       " set processo.id_produto=produtos.recno where processo.id_produto is null"),
        true);
    return ok;
}

bool DepoisKitProcesso(const QString& t) {
    bool ok = true;
    ok &= MoveColuna(t, "operador",
                     QStringLiteral("update kitprocesso inner join operador on operador.operador=kitprocesso.operador"
                                    " set kitprocesso.id_operador=operador.id_operador"));
    ok &= MoveColuna(t, "maquina",
                     QStringLiteral("update kitprocesso inner join maquina on maquina.maquina=kitprocesso.maquina"
                                    " set kitprocesso.id_maquina=maquina.id_maquina"));
    ok &= MoveColuna(t, "atividade",
                     QStringLiteral("update kitprocesso inner join prodativ on prodativ.Atividade=kitprocesso.Atividade"
                                    " set kitprocesso.id_prodativ=prodativ.id_prodativ"));
    ok &= MoveColuna(t, "codigokit", QString());
    return ok;
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoProducao::Tabelas, TextoProducao::Indices);
    DeclaracaoDaLista(v, "producao").depois = DepoisProducao;
    DeclaracaoDaLista(v, "produtos").depois = DepoisProdutos;
    DeclaracaoDaLista(v, "prodthst").depois = [](const QString& t) {
        const bool ok = SeteCasas(t, "mva");
        return SeteCasas(t, "IcmsSubstituicao") && ok;
    };
    DeclaracaoDaLista(v, "matprima").depois = DepoisMatPrima;
    DeclaracaoDaLista(v, "matphst").depois = MoveItem;
    DeclaracaoDaLista(v, "processo").depois = DepoisProcesso;
    DeclaracaoDaLista(v, "kitprocesso").depois = DepoisKitProcesso;
    DeclaracaoDaLista(v, "prodativ").reparos << QStringLiteral("update prodativ set id_prodativ=recno where id_prodativ is null or id_prodativ=0");
    for (const char* tipo : {"'Administração','S'", "'Cliente','S'", "'Criação','N'", "'Embalagem','N'", "'Revelação','N'", "'Silk','N'"})
        DeclaracaoDaLista(v, "tipoimp").sementes
            << QStringLiteral("insert into tipoimp (Tipo,Financeiro,DiasEntrega) VALUES (%1,0)").arg(QString::fromUtf8(tipo));
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesProducao() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaProducao() {
    for (const auto& d : DeclaracoesProducao()) RegistraDeclaracao(d);
}
