<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Diariamente</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Semanalmente</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>A cada 2 semanas</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Mensalmente</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Silencioso (predefinição)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Detalhado (consola)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Detalhado (ficheiro de registo)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Muito detalhado (consola)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Muito detalhado (ficheiro de registo)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Depuração (consola)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Depuração (ficheiro de registo)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposição</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Pré-visualização à &amp;esquerda</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Pré-visualização à &amp;direita</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Mostrar os logótipos das instituições</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Predefinido</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>E&amp;scuro</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Requer reinício)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Tempo limite (segundos)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Permitir sempre o zoom na pré-visualização</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Aviso: se ativado, a pré-visualização&lt;br/&gt;pode ser imprecisa.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Diálogos</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Usar o diálogo de cores nativo</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Atualizações pela Internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Atualizar agora</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Mensagens de saída</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Notificar quando uma atualização agendada falhar</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outros</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Marque para usar o diálogo de cores nativo do sistema; desmarque para usar o do Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Selecionar um ficheiro</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Selecione um filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Erro ao analisar os parâmetros do filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Sem parâmetros&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtros disponíveis (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visível</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Não foi possível encontrar o filtro original deste favorito
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Filtro desconhecido</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Mudar o nome do favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Remover favorito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplicar favorito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Adicionar aos favoritos</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoritos&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Pretende mesmo remover o seguinte favorito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Selecionar uma pasta</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>A imagem #%1 devolvida pelo filtro tem %2 canais
(deveria ter no máximo 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Ativa (predefinição)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Ativa e inferiores</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Ativa e superiores</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Todas as visíveis</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Todas as invisíveis</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>No local (predefinição)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Novas camadas</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Novas camadas ativas</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nova imagem</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1.ª saída (predefinição)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2.ª saída</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3.ª saída</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4.ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1.ª -&gt; 2.ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1.ª -&gt; 3.ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1.ª -&gt; 4.ª saída</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Todas as saídas</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Caixa de grupo</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Entrada / Saída</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Camadas de entrada</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modo de saída</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modo de pré-visualização</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Entrada / Pré-visualização</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Saída / Pré-visualização</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Requer reinício)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Predefinição do sistema (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Transferir as definições de filtros de fontes remotas&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Ativar/desativar a pré-visualização&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(clique direito na imagem de pré-visualização para alternar instantaneamente)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Definições...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Rótulo de texto</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Ecrã inteiro</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Adicionar aos favoritos</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Repor os valores predefinidos dos parâmetros</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Copiar o comando V&apos;AMO para a área de transferência</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Mudar o nome do favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Remover favorito</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Expandir/recolher tudo</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, os filtros de imagem da linguagem vamo para o GIMP,&lt;br/&gt;escritos e mantidos pelos programadores do vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Modo de seleção</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Atualizar filtros</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importar favoritos</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Pretende importar os favoritos do ficheiro abaixo?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Não perguntar novamente</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Não foi possível atualizar os filtros</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>As definições de filtros foram atualizadas.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Não foi necessária nenhuma transferência.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Não foi possível concluir a atualização&lt;br&gt;devido aos seguintes erros:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Erro de atualização</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Atualização concluída</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmação</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Está a ser executado um comando vamo.&lt;br&gt;Pretende mesmo fechar o plug-in?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>A aguardar as tarefas canceladas...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation>Ctrl+Return</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interromper</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Rótulo de texto</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progresso do plug-in V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>A atualizar os filtros...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[A processar: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Rótulo de texto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progresso do plug-in V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 segundos</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[A processar: %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[A processar: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Moldura</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Pesquisar na lista de filtros (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Endereço inseguro recusado: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Erro ao transferir %1 (ficheiro demasiado grande)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Erro ao transferir %1&lt;br/&gt;Erro %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Erro ao transferir %1 (ficheiro vazio?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Não foi possível ler/descomprimir %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Erro ao criar o ficheiro %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Erro ao escrever o ficheiro %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Tempo limite de transferência esgotado: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>A imagem #%1 devolvida pelo filtro tem %2 canais (deveria ter no máximo 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>A imagem #%1 devolvida pelo filtro tem %2 canais
(deveria ter no máximo 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Repor o zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Aviso: a pré-visualização pode ser imprecisa (o fator de zoom foi alterado)</translation>
    </message>
</context>
</TS>
