<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Никогда</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Еженедельно</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Раз в 2 недели</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Ежемесячно</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Без сообщений (по умолчанию)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Подробно (консоль)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Подробно (файл журнала)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Очень подробно (консоль)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Очень подробно (файл журнала)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Отладка (консоль)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Отладка (файл журнала)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Расположение</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Предпросмотр с&amp;лева</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Предпросмотр с&amp;права</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Показывать логотипы организаций</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>По &amp;умолчанию</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Тёмная</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Требуется перезапуск)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Тайм-аут (в секундах)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Всегда разрешать масштабирование предпросмотра</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Внимание: если флажок установлен,&lt;br/&gt;предпросмотр может быть неточным.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Диалоги</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Использовать системный диалог выбора цвета</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Интерфейс</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Обновления из Интернета</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Обновить сейчас</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Вывод сообщений</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Сообщать о сбое обновления по расписанию</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Прочее</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Установите флажок, чтобы использовать системный диалог выбора цвета, или снимите его, чтобы использовать диалог Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Выберите файл</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Выберите фильтр&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Ошибка разбора параметров фильтра

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Нет параметров&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Доступные фильтры (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видимость</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Не удаётся найти исходный фильтр этого элемента избранного
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Неизвестный фильтр</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Переименовать элемент избранного</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Удалить из избранного</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Дублировать элемент избранного</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Добавить в избранное</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Избранное&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Удалить из избранного следующий элемент?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Выберите папку</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Изображение №%1, возвращённое фильтром, содержит каналов: %2
(допускается не более 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Активный (по умолчанию)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Активный и нижележащие</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Активный и вышележащие</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Все видимые</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Все невидимые</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Заменить исходный (по умолчанию)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Новые слои</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Новые активные слои</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Новое изображение</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1-й выход (по умолчанию)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2-й выход</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3-й выход</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4-й выход</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>Выходы с 1-го по 2-й</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>Выходы с 1-го по 3-й</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>Выходы с 1-го по 4-й</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Все выходы</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Вход / выход</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Входные слои</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Режим вывода</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Режим предпросмотра</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Вход / предпросмотр</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Выход / предпросмотр</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Требуется перезапуск)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Как в системе (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>Интернет</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Загружать определения фильтров из удалённых источников&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Включить/выключить предпросмотр&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(щелчок правой кнопкой по изображению предпросмотра — мгновенное переключение)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Текстовая метка</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Во весь экран</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Добавить в избранное</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Сбросить параметры к значениям по умолчанию</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Копировать команду V&apos;AMO в буфер обмена</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Переименовать элемент избранного</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Удалить из избранного</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Развернуть/свернуть всё</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt; — фильтры изображений языка vamo для GIMP,&lt;br/&gt;созданные и поддерживаемые разработчиками vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Режим выбора</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Обновить фильтры</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Импорт избранного</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Импортировать избранное из следующего файла?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Больше не спрашивать</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Не удалось обновить фильтры</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Определения фильтров обновлены.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Загрузка не потребовалась.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Не удалось выполнить обновление&lt;br&gt;из-за следующих ошибок:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Ошибка обновления</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Обновление завершено</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Выполняется команда vamo.&lt;br&gt;Действительно закрыть модуль?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Ожидание завершения отменённых заданий...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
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
        <translation>Форма</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Текстовая метка</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Ход выполнения модуля V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Обновление фильтров...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обработка: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Текстовая метка</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Ход выполнения модуля V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обработка: %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 КиБ</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 МиБ</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обработка: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Поиск в списке фильтров (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Небезопасный адрес отклонён: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Ошибка загрузки %1 (слишком большой файл)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Ошибка загрузки %1&lt;br/&gt;Ошибка %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Ошибка загрузки %1 (пустой файл?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Не удалось прочитать или распаковать %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Ошибка создания файла %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Ошибка записи файла %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Истекло время ожидания загрузки: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Изображение №%1, возвращённое фильтром, содержит каналов: %2 (допускается не более 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Изображение №%1, возвращённое фильтром, содержит каналов: %2
(допускается не более 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Сбросить масштаб</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Внимание: предпросмотр может быть неточным (масштаб изменён)</translation>
    </message>
</context>
</TS>
