<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Seleccionar color</translation>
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
        <translation>Cada 2 semanas</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Mensualmente</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Silencioso (predeterminado)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Detallado (consola)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Detallado (archivo de registro)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Muy detallado (consola)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Muy detallado (archivo de registro)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Depuración (consola)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Depuración (archivo de registro)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposición</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Vista previa a la &amp;izquierda</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Vista previa a la &amp;derecha</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Mostrar los logotipos de las instituciones</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Predeterminado</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Oscuro</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Es necesario reiniciar)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Tiempo límite (segundos)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Permitir siempre el zoom en la vista previa</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Atención: si se marca, la vista previa&lt;br/&gt;puede ser inexacta.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Diálogos</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Usar el diálogo de color del sistema</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaz</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Actualizaciones por Internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Actualizar ahora</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Mensajes de salida</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Avisar cuando falle una actualización programada</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Marque para usar el diálogo de color nativo del sistema; desmarque para usar el de Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Seleccionar un archivo</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Seleccione un filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Error al analizar los parámetros del filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Sin parámetros&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtros disponibles (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>No se encuentra el filtro original de este favorito
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Filtro desconocido</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Renombrar favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Eliminar favorito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplicar favorito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Añadir a favoritos</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoritos&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>¿Realmente desea eliminar el siguiente favorito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Seleccionar una carpeta</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>La imagen n.º %1 devuelta por el filtro tiene %2 canales
(se admiten 4 como máximo)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Activa (predeterminado)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Activa e inferiores</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Activa y superiores</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Todas las visibles</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Todas las invisibles</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Reemplazar (predeterminado)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nueva(s) capa(s)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nueva(s) capa(s) activa(s)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Imagen nueva</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1.ª salida (predeterminado)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2.ª salida</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3.ª salida</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1.ª -&gt; 2.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1.ª -&gt; 3.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1.ª -&gt; 4.ª salida</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Todas las salidas</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Cuadro de grupo</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Entrada / Salida</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Capas de entrada</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modo de salida</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modo de vista previa</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Entrada / Vista previa</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Salida / Vista previa</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Es necesario reiniciar)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Idioma del sistema (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Descargar definiciones de filtros desde fuentes remotas&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Activar/desactivar la vista previa&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(clic derecho en la imagen de vista previa para alternar al instante)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Configuración...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etiqueta de texto</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Pantalla completa</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>Apl&amp;icar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Añadir a favoritos</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Restablecer los parámetros a sus valores predeterminados</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Copiar el comando V&apos;AMO al portapapeles</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Renombrar favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Eliminar favorito</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Expandir/contraer todo</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, los filtros de imagen del lenguaje vamo para GIMP,&lt;br/&gt;escritos y mantenidos por los desarrolladores de vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Modo de selección</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Actualizar filtros</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importar favoritos</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>¿Desea importar los favoritos del siguiente archivo?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>No volver a preguntar</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>No se pudieron actualizar los filtros</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Se han actualizado las definiciones de filtros.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>No hizo falta descargar nada.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>No se pudo completar la actualización&lt;br&gt;debido a los siguientes errores:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Error de actualización</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Actualización completada</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Se está ejecutando un comando vamo.&lt;br&gt;¿Realmente desea cerrar el complemento?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Esperando a los trabajos cancelados...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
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
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrumpir</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etiqueta de texto</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progreso del complemento V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Actualizando filtros...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Procesando %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Etiqueta de texto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progreso del complemento V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 segundos</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Procesando %1]</translation>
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
        <translation>[Procesando %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Marco</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Buscar en la lista de filtros (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Dirección no segura rechazada: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Error al descargar %1 (archivo demasiado grande)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Error al descargar %1&lt;br/&gt;Error %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Error al descargar %1 (¿archivo vacío?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>No se pudo leer/descomprimir %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Error al crear el archivo %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Error al escribir el archivo %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Tiempo de espera de descarga agotado: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>La imagen n.º %1 devuelta por el filtro tiene %2 canales (se admiten 4 como máximo)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>La imagen n.º %1 devuelta por el filtro tiene %2 canales
(se admiten 4 como máximo)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Restablecer el zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Atención: la vista previa puede ser inexacta (se ha modificado el factor de zoom)</translation>
    </message>
</context>
</TS>
