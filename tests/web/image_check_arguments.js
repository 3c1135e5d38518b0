// The image check page's command line: the folders packed with it (tests/web/CMakeLists.txt).
Module['arguments'] = ['/images', '/hostile'];
