<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>選擇顏色</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>永不</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每週</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>每兩週</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>每月</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>安靜（預設）</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>詳細（主控台）</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>詳細（記錄檔）</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>非常詳細（主控台）</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>非常詳細（記錄檔）</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>除錯（主控台）</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>除錯（記錄檔）</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>版面配置</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>預覽在左側(&amp;L)</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>預覽在右側(&amp;V)</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>顯示機構標誌</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主題</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>預設(&amp;D)</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>深色(&amp;K)</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;（需要重新啟動）&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>逾時（秒）</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>一律允許縮放預覽</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;（警告：勾選後預覽&lt;br/&gt;可能不準確。）&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>對話方塊</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>使用系統原生色彩對話方塊</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>介面</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>網路更新</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>輸出訊息</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>排程更新失敗時通知</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>勾選以使用系統原生色彩對話方塊，取消勾選則使用 Qt 的色彩對話方塊</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>選擇檔案</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;請選擇濾鏡&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>解析濾鏡參數時發生錯誤

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;沒有參數&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>可用濾鏡（%1）</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>可見</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>找不到此最愛項目的原始濾鏡
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>未知濾鏡</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>重新命名最愛項目</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>移除最愛項目</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>複製最愛項目</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>加入我的最愛</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;我的最愛&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>確定要移除下列最愛項目嗎？

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>選擇資料夾</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>濾鏡傳回的第 %1 張影像有 %2 個色版
（最多應為 4 個）</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>作用中圖層（預設）</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>作用中圖層及其下方圖層</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>作用中圖層及其上方圖層</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>所有可見圖層</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>所有隱藏圖層</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>原地取代（預設）</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新增圖層</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新增作用中圖層</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新增影像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>第 1 個輸出（預設）</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>第 2 個輸出</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>第 3 個輸出</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>第 4 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>第 1 至第 2 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>第 1 至第 3 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>第 1 至第 4 個輸出</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>所有輸出</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>群組方塊</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>輸入 / 輸出</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>輸入圖層</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>輸出模式</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>預覽模式</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>輸入 / 預覽</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>輸入</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>輸出 / 預覽</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>輸出</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;（需要重新啟動）&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>系統預設（%1）</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>網際網路</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;從遠端來源下載濾鏡定義&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;啟用/停用預覽&lt;br/&gt;(Ctrl+P)&lt;br/&gt;（在預覽影像上按滑鼠右鍵可即時切換）&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>設定...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文字標籤</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>全螢幕(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>套用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>加入我的最愛</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>將參數重設為預設值</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>複製 V&apos;AMO 指令到剪貼簿</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>重新命名最愛項目</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>移除最愛項目</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>全部展開/摺疊</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;：適用於 GIMP 的 vamo 語言影像濾鏡，&lt;br/&gt;由 vamo_qt 開發者撰寫及維護。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>選取模式</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>更新濾鏡</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>匯入我的最愛</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>是否要從下列檔案匯入我的最愛？&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>不要再詢問</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>無法完成濾鏡更新</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>濾鏡定義已更新。</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>不需要下載。</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>由於下列錯誤，&lt;br&gt;無法完成更新：&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>更新錯誤</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>更新完成</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>vamo 指令正在執行。&lt;br&gt;確定要關閉外掛程式嗎？</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>正在等待已取消的工作...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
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
        <translation>表單</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文字標籤</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt 外掛程式進度</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>正在更新濾鏡...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在處理 %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>文字標籤</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt 外掛程式進度</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在處理 %1]</translation>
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
        <translation>[正在處理 %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>在濾鏡清單中搜尋（%1）</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>已拒絕不安全的位址：%1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>下載 %1 時發生錯誤（檔案過大）</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>下載 %1 時發生錯誤&lt;br/&gt;錯誤 %2：%3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>下載 %1 時發生錯誤（空白檔案？）</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>無法讀取/解壓縮 %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>建立檔案 %1 時發生錯誤</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>寫入檔案 %1 時發生錯誤</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>下載逾時：%1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>濾鏡傳回的第 %1 張影像有 %2 個色版（最多應為 4 個）</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>濾鏡傳回的第 %1 張影像有 %2 個色版
（最多應為 4 個）</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>重設縮放</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告：預覽可能不準確（縮放比例已變更）</translation>
    </message>
</context>
</TS>
