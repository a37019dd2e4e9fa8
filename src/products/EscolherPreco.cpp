/*
 * Prices a product line either from the product row, by the customer's price level, or through the
 * chooser form. Both paths answer through the shared FormProceda->PrecoEscolhido, and the return
 * value only tells whether that text differs from "0".
 */
#include "products/EscolherPreco.h"

#include "core/Conversoes.h"
#include "core/EscolhePreco.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

bool EstoqueEscolherPreco(const QString& recno, const QString& texto) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta precos(&rede);
    const bool achado =
        AbreSql(precos, rede,
                QStringLiteral("select precocompra,precovenda,precocusto,precorevenda,precopromocao,precopromocaorevenda "
                               "from estoque where recno=") +
                    Aspas(recno)) &&
        precos.ativo() && !precos.vazio();
    const qint64 nivel = TextoParaInteiro(FormProceda->PrecoCliente);
    if (nivel > 0) {
        // The order carries the meaning of the levels: level 3 reads colunas[2], precorevenda. The
        // limit of 4 below keeps the index inside the array.
        static const char16_t* const colunas[] = {u"precovenda", u"precopromocao", u"precorevenda",
                                                  u"precopromocaorevenda"};
        if (achado && nivel <= 4)
            FormProceda->PrecoEscolhido = TextoPreco(precos.campo(QStringView(colunas[nivel - 1])).comoReal(),
                                                     int(TextoParaInteiro(FormProceda->Decimais)));
    } else {
        // Emptied first, so a price left by an earlier line cannot pass for this choice.
        FormProceda->PrecoEscolhido.clear();
        const QString classe = QStringLiteral("TEstoqueEscolherPreco");
        AbreEntrada(classe, PedidoEntrada{QStringLiteral("Executar"), {recno, texto}, true});
    }
    return FormProceda->PrecoEscolhido != QLatin1String("0");
}
