/*
 * Loads the scene named MenuScene when the bound operation LoadManiMenu runs.
 */
#include "ui/go_to_scene.h"

#include "platform/scene.h"

void GoToScene::LoadManiMenu() { ve::scenes::load("MenuScene"); }

void GoToScene::describe(ve::TypeBuilder<GoToScene>& t) { t.operation("LoadManiMenu", &GoToScene::LoadManiMenu); }
