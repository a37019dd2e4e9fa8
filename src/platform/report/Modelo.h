#pragma once
// Report templates in the engine's own format: an XML file of bands and
// components whose data slots name data sets ("Frx01" ...) and whose texts may
// name value sets in brackets ("[TituloPrincipal]").  The program's own
// templates are compiled in; a file of the same base name in the
// installation's template folder takes their place.
//
//   <relatorio titulo="Recibo" papel="A4" orientacao="retrato" margens="10,10,10,10" conjunto="Frx01">
//     <banda tipo="CabecalhoPagina" nome="Cabecalho" altura="60">
//       <rotulo nome="Titulo" x="0" y="0" largura="700" altura="20" pontos="12" negrito="1"
//               alinhamento="centro">[TituloPrincipal]</rotulo>
//       <sistema nome="Pagina" x="600" y="0" largura="120" altura="14" info="paginadetotal"/>
//     </banda>
//     <banda tipo="Dados" nome="Linhas" altura="18">
//       <texto nome="Nome" x="0" y="0" largura="300" altura="16" campo="nome"/>
//       <texto nome="Valor" x="300" y="0" largura="100" altura="16" campo="valor" mascara="#,##0.00"
//              alinhamento="direita"/>
//     </banda>
//   </relatorio>
//
// papel="A4" is A4; any other paper is largura x altura millimetres, which
// the runners replace with the printer's paper, except papel="proprio" (a
// form of its own size: cheques, booklets).  papel="rolo" is a receipt
// printer's roll of that width: one page as long as what it holds, without
// the page footer.
//
// Band types: CabecalhoPagina, CabecalhoColuna, Dados, Filha, CabecalhoGrupo,
// Detalhe, RodapeGrupo, Sumario, RodapePagina, CabecalhoDetalhe (the heading
// of the Detalhe band that follows it, printed only over that detail's
// rows).  Components: rotulo, texto, memo, rico, imagem, sistema (info
// pagina, ultima, paginadetotal, datahora), linha, retangulo, elipse, soma,
// barra (BarrasModelo.h).  "[PaginasTotal]" alone in a label is the page
// count of the preparation.  rotacao="180" turns a text upside down (90 and
// 270 a quarter turn).

#include <QString>

#include <functional>

class Consulta;
class Relatorio;

// The template file of that base name: <pastaExterna>/<base>.xml when it
// exists, else the compiled-in ":/reports/<base>.xml"; empty when neither.
QString LocalizaModelo(const QString& base, const QString& pastaExterna);

// Reads the template into the report (its bands are added to the report's).
// conjuntos resolves data-set names, valores value-set names.  False, with
// the reason in erro, when the file cannot be read or is not a template.
bool CarregaModelo(Relatorio& relatorio, const QString& arquivo,
                   const std::function<Consulta*(const QString&)>& conjuntos,
                   const std::function<QString(const QString&)>& valores, QString* erro = nullptr);
