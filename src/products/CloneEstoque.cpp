/*
 * Copies rows of `estoque` together with their `grade` rows, or brings the classification and
 * prices of listed products in line with another company's. ExecutaClone asks for confirmation,
 * checks the input of the chosen option, does the writing inside one Transacao and tells a failure
 * after that unit has ended. The copying options go through copia, which learns the new row's
 * number from the global RecnoClonado, so copies must run one after the other. VigiaFalhasSql
 * counts failures beside the return values, and both must be good before the unit is confirmed.
 */
#include "products/CloneEstoque.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// A code is unique per company here, not across companies: the same code under another company
// does not count as taken.
bool existe(const QString& empresa, const QString& codigo) {
    return ExisteLinha(QStringLiteral("select recno from estoque where codigo=") + Aspas(codigo) +
                       QStringLiteral(" and empresa=") + Aspas(empresa)) == Existencia::Sim;
}

// One copy of the source's current row with the balance at zero and the
// given column changed, and its grid rows; false when the row did not go in.
bool copia(Consulta& origem, const QString& coluna, const QString& valor) {
    // The number comes back through this global, so it is emptied first; otherwise the number left
    // by the previous copy could pass for this one's.
    RecnoClonado.clear();
    ClonaRegistro(origem, rede(), QStringLiteral("estoque"), QStringLiteral("saldo"), QStringLiteral("0"), coluna, valor,
                  QStringLiteral("1"));
    const QString novo = RecnoClonado;
    // ClonaRegistro's outcome is judged by its effect: the number must be neither empty nor "0",
    // and a row with that number must be found. Without this check grid rows could be inserted
    // under a product that does not exist.
    if (novo.isEmpty() || novo == u"0" ||
        ExisteLinha(QStringLiteral("select recno from estoque where recno=") + Aspas(novo)) != Existencia::Sim)
        return false;
    Consulta g(&rede());
    // Read in record order, so the copies are inserted in the same sequence as the source's grid
    // rows.
    AbreSql(g, rede(), QStringLiteral("select id_GradeDesc1,CodigoFornecedor,id_GradeDesc2 from grade where id_estoque=") +
                           Aspas(origem.campo(u"recno").comoTexto()) + QStringLiteral(" order by recno"));
    if (g.ativo())
        for (g.primeiro(); !g.eof(); g.proximo()) {
            // A null description number is written as the SQL word null, so the copy does not end
            // up pointing at a number the source never had; a value of 12 gives "12".
            const auto numero = [&](QStringView c) {
                const Campo f = g.campo(c);
                return f.isNull() ? QStringLiteral("null") : QString::number(f.comoInteiro());
            };
            // The first insert that fails ends the copy with false. The rows already inserted are
            // left to the caller, whose rollback removes them with the new product row.
            if (!ExecutaSql(QStringLiteral("insert into grade (id_estoque,id_GradeDesc1,CodigoFornecedor,id_GradeDesc2) VALUES (") +
                                novo + u',' + numero(u"id_GradeDesc1") + u',' + Aspas(g.campo(u"CodigoFornecedor").comoTexto()) +
                                u',' + numero(u"id_GradeDesc2") + u')',
                            &rede()))
                return false;
        }
    return true;
}

// True means that a row is there to be read, not just that the statement ran, so callers may take
// fields from `q` straight away.
bool abreFoco(Consulta& q, const QString& recno) {
    return AbreSql(q, rede(), QStringLiteral("select * from estoque where recno=") + Aspas(recno)) && q.ativo() && !q.vazio();
}

// The user's name comes first, which is why the texts passed in start with a comma.
void aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção"), const QString& tipo = QStringLiteral("OK")) {
    Mensagem(UsuarioLogado + texto, titulo, tipo);
}

}  // namespace

// With "007" and three clones, i = 2 gives 7 + 2 = 9, padded to the three characters of the box:
// "009". With one clone, "ABC" comes back as it is. The text is kept for a quantity of exactly 1;
// larger quantities always go through the number.
QString CodigoClone(const QString& caixa, int i, int quantidade) {
    const QString texto = caixa.trimmed();
    const qint64 numero = TextoParaInteiro(texto);
    if (quantidade == 1 && numero <= 0) return texto;
    return ZerosEsquerda(numero + i, int(texto.size()));
}

bool ExecutaClone(const QString& sqlLista, const QString& recnoFoco, const PedidoCloneEstoque& pedido, CampoClone* campo,
                  const std::function<void(int, int)>& progresso) {
    CampoClone nenhum;
    // Without a pointer from the caller the answers go to a local, so the code below can set
    // `volta` without testing for null. It starts at Nenhum, which is also what a failure of the
    // unit leaves behind.
    CampoClone& volta = campo ? *campo : nenhum;
    volta = CampoClone::Nenhum;
    if (Mensagem(UsuarioLogado + QStringLiteral(", confirma eftivação da clonagem ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM") {
        aviso(QStringLiteral(", clonagem não efetivada !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        volta = CampoClone::Quantidade;
        return false;
    }

    // Every refusal is told before the unit opens: a message shown inside
    // it would hold the unit's locks for as long as the box stays open.
    const qint64 n = TextoParaInteiro(pedido.quantidade);
    const QString caixa = Maiusculo(pedido.codigo);
    const QString destino = Maiusculo(pedido.empresaDestino);
    switch (pedido.opcao) {
    case OpcaoClone::Unico: {
        if (n <= 0) {
            aviso(QStringLiteral(", a quantidade de clones tem que ser maior que 0 !!!"));
            volta = CampoClone::Quantidade;
            return false;
        }
        if (caixa.isEmpty()) {
            aviso(QStringLiteral(", informe o código destino !!!"));
            volta = CampoClone::Codigo;
            return false;
        }
        // A single clone must get exactly the code typed, so a code already taken is refused while
        // the user can still correct it. With more than one clone the taken codes are skipped
        // later and need no refusal.
        if (n == 1) {
            Consulta fonte(&rede());
            // A source row that cannot be read stops the run here, before the unit opens, and
            // `volta` stays at Nenhum.
            if (!abreFoco(fonte, recnoFoco)) return false;
            const QString empresa = fonte.campo(u"empresa").comoTexto();
            const QString codigo = CodigoClone(caixa, 0, 1);
            if (existe(empresa, codigo)) {
                aviso(QStringLiteral(", já existe cadastro para código [") + codigo + u' ' + empresa + QStringLiteral("] !!!"));
                volta = CampoClone::Codigo;
                return false;
            }
        }
        break;
    }
    case OpcaoClone::Empresa:
        if (destino.isEmpty()) {
            aviso(QStringLiteral(", para clonar uma empresa é necessário definir o nome da empresa destino !!!"),
                  QStringLiteral("Falta nome da Empresa"));
            volta = CampoClone::EmpresaDestino;
            return false;
        }
        break;
    case OpcaoClone::IgualarPreco:
        if (pedido.empresaOrigem.trimmed().isEmpty()) {
            aviso(QStringLiteral(", para igualar preço é necessário definir o nome da empresa origem !!!"),
                  QStringLiteral("Falta nome da Empresa"));
            volta = CampoClone::EmpresaOrigem;
            return false;
        }
        break;
    // Nothing to check: the target companies come from the `empresa` table, not from the user's
    // input.
    case OpcaoClone::Todas:
        break;
    }

    // Declared outside the block below, so that its count and its error text are still there for
    // the message shown after the unit has been closed.
    VigiaFalhasSql vigia;
    bool ok = true;
    {
        // The block around the unit ends before the final message, so no box is open while the
        // unit is.
        Transacao unidade(rede());
        switch (pedido.opcao) {
        case OpcaoClone::Unico: {
            // The row is read again inside the unit; the earlier check used a query of its own
            // that is gone by now.
            Consulta fonte(&rede());
            if (!abreFoco(fonte, recnoFoco)) {
                ok = false;
                break;
            }
            const QString empresa = fonte.campo(u"empresa").comoTexto();
            if (n == 1) {
                const QString codigo = CodigoClone(caixa, 0, 1);
                // Taken meanwhile by another workstation: the unit's own
                // failure message tells it after the rollback.
                ok = !existe(empresa, codigo) && copia(fonte, QStringLiteral("codigo"), codigo);
                break;
            }
            // Codes already taken in the company are passed over, so that
            // every clone gets a code of its own.
            int feitos = 0;
            // `i` counts the codes tried and `feitos` the clones made, so `i` may run past `n`.
            // For box "010" with three clones and "011" taken, i = 0 gives 010, i = 1 is skipped,
            // and i = 2 and 3 give 012 and 013.
            for (int i = 0; feitos < n && ok; ++i) {
                const QString codigo = CodigoClone(caixa, i, int(n));
                if (existe(empresa, codigo)) continue;
                ok = abreFoco(fonte, recnoFoco) && copia(fonte, QStringLiteral("codigo"), codigo);
                ++feitos;
            }
            break;
        }
        case OpcaoClone::Empresa: {
            Consulta lista(&rede());
            // The list statement must deliver `codigo` and `recno`; the product itself is fetched
            // again by its record number before it is copied.
            AbreSql(lista, rede(), sqlLista);
            // `ok` stays true when the list did not open, so a failure there has to show in the
            // watch's count, which is looked at after the switch.
            if (lista.ativo())
                for (lista.primeiro(); !lista.eof() && ok; lista.proximo()) {
                    // Products whose code the target company already has are left untouched, so a
                    // second run adds just those still lacking.
                    if (existe(destino, lista.campo(u"codigo").comoTexto())) continue;
                    Consulta fonte(&rede());
                    ok = abreFoco(fonte, lista.campo(u"recno").comoTexto()) && copia(fonte, QStringLiteral("empresa"), destino);
                }
            break;
        }
        case OpcaoClone::Todas: {
            Consulta fonte(&rede());
            if (!abreFoco(fonte, recnoFoco)) {
                ok = false;
                break;
            }
            const QString codigo = fonte.campo(u"codigo").comoTexto();
            for (const QString& empresa : ValoresSql(QStringLiteral("select descricao from empresa order by descricao"))) {
                // This also passes over the source's own company, since the code is found there.
                // Blank company names are skipped so that no product is created without a company.
                if (empresa.trimmed().isEmpty() || existe(empresa, codigo)) continue;
                ok = copia(fonte, QStringLiteral("empresa"), empresa);
                if (!ok) break;
            }
            break;
        }
        case OpcaoClone::IgualarPreco: {
            const QString origem = pedido.empresaOrigem.trimmed();
            Consulta lista(&rede());
            AbreSql(lista, rede(), sqlLista);
            const int total = lista.ativo() ? lista.totalRegistros() : 0;
            int posicao = 0;
            // Worked out once before the loop, so the updated rows carry the same date even if the
            // run passes midnight. The machine's date serves when DataHoje is not valid.
            const QString hoje = DataSql(DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate()));
            if (lista.ativo())
                for (lista.primeiro(); !lista.eof(); lista.proximo()) {
                    Consulta o(&rede());
                    // The counterpart is the row with the same code in the origin company. A
                    // listed product without one keeps its values, but still counts in the
                    // progress.
                    if (AbreSql(o, rede(), QStringLiteral("select codigo,empresa,subgrupo,grupo,unidade,peso,fornecedor,precocompra,"
                                                          "precovenda,precopromocao,precorevenda,precopromocaorevenda from estoque "
                                                          "where codigo=") +
                                               Aspas(lista.campo(u"codigo").comoTexto()) + QStringLiteral(" and empresa=") +
                                               Aspas(origem)) &&
                        o.ativo() && !o.vazio()) {
                        const auto texto = [&](QStringView c) { return Aspas(o.campo(c).comoTexto()); };
                        const auto numero = [&](QStringView c) { return FloatSql(o.campo(c).comoReal()); };
                        // The update goes by the listed row's record number, so the origin's own
                        // row is just read. Code, company and balance are not in the set list and
                        // stay as they are.
                        if (!ExecutaSql(QStringLiteral("update estoque set subgrupo=") + texto(u"subgrupo") + QStringLiteral(",grupo=") +
                                            texto(u"grupo") + QStringLiteral(",Unidade=") + texto(u"unidade") +
                                            QStringLiteral(",Fornecedor=") + texto(u"fornecedor") + QStringLiteral(",PrecoCompra=") +
                                            numero(u"precocompra") + QStringLiteral(",Peso=") + numero(u"peso") +
                                            QStringLiteral(",PrecoVenda=") + numero(u"precovenda") + QStringLiteral(",PrecoPromocao=") +
                                            numero(u"precopromocao") + QStringLiteral(",PrecoRevenda=") + numero(u"precorevenda") +
                                            QStringLiteral(",PrecoPromocaoRevenda=") + numero(u"precopromocaorevenda") +
                                            QStringLiteral(",Atualizado=") + hoje + QStringLiteral(" where recno=") +
                                            Aspas(lista.campo(u"recno").comoTexto()),
                                        &rede())) {
                            ok = false;  // the watch holds the reason told below
                            break;
                        }
                    }
                    // Positions run from 1 to the total, and the call after the loop sets the
                    // position back to 0: for three products (1,3), (2,3), (3,3), then (0,3). That
                    // last call also comes after a failed update.
                    if (progresso) progresso(++posicao, total);
                }
            if (progresso) progresso(0, total);
            break;
        }
        }
        // Some results above are not looked at, such as that of opening a list, so the watch's
        // count has the last word before the commit.
        ok = ok && vigia.falhas() == 0;
        // The commit can fail too; its result replaces `ok`, so such a failure is told like the
        // others.
        if (ok) ok = unidade.confirma();
        else unidade.desfaz();
    }
    if (!ok) {
        // The reason is added when the watch counted a failure. A code taken by another
        // workstation in the meantime is no failed statement, so the message may stand without
        // one.
        aviso(QStringLiteral(", clonagem não efetivada !!!") + (vigia.falhas() > 0 ? u' ' + vigia.erro() : QString()),
              QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    // Of the four options this one confirms its success with a message; the others just return
    // true.
    if (pedido.opcao == OpcaoClone::Empresa)
        Mensagem(UsuarioLogado + QStringLiteral(", clonagem concluída com sucesso !!!"), QStringLiteral("Sucesso !!!"),
                 QStringLiteral("OK"), 0, CorVerde);
    return true;
}
