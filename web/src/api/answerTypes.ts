// Written by scripts/answerTypes.mjs from the contracts; do not edit.
/* eslint-disable */
export type AboutMeGetCommandAnswer =
  | {
      facts: {
        key: string;
        label?: string;
        section?: string;
        prompt?: string;
        value?: string | null;
        source?: string | null;
        status?: string;
        candidates?: {
          key: string;
          value: string;
          source: string;
        }[];
        updatedAt?: number;
      }[];
      suggestions: {
        key: string;
        value: string;
        source: string;
      }[];
    }
  | CommandFailure;
export type AboutMeSetCommandAnswer =
  | {
      facts: {
        key: string;
        label?: string;
        section?: string;
        prompt?: string;
        value?: string | null;
        source?: string | null;
        status?: string;
        candidates?: {
          key: string;
          value: string;
          source: string;
        }[];
        updatedAt?: number;
      }[];
      suggestions: {
        key: string;
        value: string;
        source: string;
      }[];
    }
  | CommandFailure;
export type AboutYouEditCommandAnswer =
  | AboutYouEditRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type AboutYouListCommandAnswer =
  | AboutYouListRouteAnswer
  | {
      facts: unknown[];
    }
  | CommandFailure;
export type AboutYouRemoveCommandAnswer =
  | AboutYouRemoveRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type AgentKeyIssueCommandAnswer =
  | AgentKeyIssueRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type AgentKeyRevokeCommandAnswer =
  | AgentKeyRevokeRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type AgentKeyRotateCommandAnswer =
  | AgentKeyRotateRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type AgentKeysListCommandAnswer =
  | AgentKeysListRouteAnswer
  | {
      keys: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type AiAppProbeCommandAnswer =
  | AiAppProbeRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type AiAppSetCommandAnswer =
  | AiAppSetRouteAnswer
  | {
      changedAppId: string;
      error: string;
      ok: false;
    }
  | CommandFailure;
export type AiAppSetRouteAnswer =
  | {
      apps: {
        canConnect: boolean;
        canDisconnect: boolean;
        connectMode?: string;
        connected: boolean;
        detail: null | string;
        detected: boolean;
        diagnostics: unknown[];
        id: string;
        installed: boolean;
        kind: string;
        name: string;
        needsRestart: boolean;
        scope: string | null;
        status: string;
      }[];
      changedAppId: string;
      result: {
        probe?: {
          error?: string;
          ok: boolean;
          serverName: string;
          toolCount: number;
          tools: string[];
        };
      };
      serverName: string;
      totals: {
        actionable: number;
        connected: number;
        installed: number;
        total: number;
      };
    }
  | {
      ok: false;
      error: string;
      changedAppId?: string;
    };
export type AiAppsStateCommandAnswer =
  | AiAppsStateRouteAnswer
  | {
      apps: unknown[];
      error: string;
      serverName: string;
      totals: {
        actionable: number;
        connected: number;
        installed: number;
        total: number;
      };
    }
  | CommandFailure;
export type AskNotesCommandAnswer =
  | AskRouteAnswer
  | {
      empty: true;
      answer: string;
      /**
       * @maxItems 0
       */
      sources: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type AuditExportCommandAnswer =
  | AuditExportRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type AuditExportRouteAnswer =
  | {
      ok: true;
      path: string;
      mime: string;
      filename: string;
      count: number;
    }
  | {
      ok: false;
      error: string;
    };
export type AuditListCommandAnswer =
  | AuditListRouteAnswer
  | {
      events: unknown[];
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type AuditStatsCommandAnswer =
  | AuditStatsRouteAnswer
  | {
      byCategory: {};
      bySeverity: {};
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type BotsCallCommandAnswer =
  | {
      ok: true;
      data: unknown;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type BrainDownloadCancelCommandAnswer =
  | BrainDownloadCancelRouteAnswer
  | {
      state: string;
      status: string;
      zelko: false;
    }
  | CommandFailure;
export type BrainDownloadStartCommandAnswer =
  | BrainDownloadStartRouteAnswer
  | {
      completed: number;
      ollamaInstalled: false;
      percent: number;
      state: string;
      status: string;
      total: number;
      zelko: false;
    }
  | CommandFailure;
export type BrainDownloadStatusCommandAnswer =
  | BrainDownloadStatusRouteAnswer
  | {
      completed: number;
      percent: number;
      state: string;
      status: string;
      total: number;
      zelko: false;
    }
  | CommandFailure;
export type BrainPageReadCommandAnswer =
  | BrainPageReadRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type BrainPagesListCommandAnswer =
  | BrainPagesListRouteAnswer
  | {
      dir: null;
      generatedAt: null;
      pages: unknown[];
      ready: false;
    }
  | CommandFailure;
export type BrainSetCommandAnswer =
  | {
      state: "ready" | "off";
      memoryCount: number;
      aiMode: "local";
      ollamaUrl: "http://127.0.0.1:11434";
      ollamaRunning: boolean;
      chatModel: string | null;
      embedModel: string | null;
      zelko: true;
    }
  | {
      state: "ready" | "off";
      memoryCount: number;
      aiMode: "cloud";
      cloud: {} | null;
      cloudModel: string | null;
      zelko: true;
    }
  | {
      state: "off";
      memoryCount: 0;
      ollamaUrl: "http://127.0.0.1:11434";
      zelko: false;
      unavailable: true;
    }
  | CommandFailure;
export type BrainStatusCommandAnswer =
  | {
      state: "ready" | "off";
      memoryCount: number;
      aiMode: "local";
      ollamaUrl: "http://127.0.0.1:11434";
      ollamaRunning: boolean;
      chatModel: string | null;
      embedModel: string | null;
      zelko: true;
    }
  | {
      state: "ready" | "off";
      memoryCount: number;
      aiMode: "cloud";
      cloud: {} | null;
      cloudModel: string | null;
      zelko: true;
    }
  | {
      state: "off";
      memoryCount: 0;
      ollamaUrl: "http://127.0.0.1:11434";
      zelko: false;
      unavailable: true;
    }
  | CommandFailure;
export type BuildCoverageCommandAnswer =
  | BuildCoverageRouteAnswer
  | {
      unavailable: true;
    }
  | CommandFailure;
export type BuildMemoriesCommandAnswer =
  | MemoriesBuildRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | {
      detail: string;
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type BuildRebuildAllCommandAnswer =
  | BuildRebuildAllRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type BuildRetryFailedCommandAnswer =
  | BuildRetryFailedRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type BuildScanNewCommandAnswer =
  | BuildScanNewRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type ClaudeExportCommandAnswer =
  | ClaudeExportRouteAnswer
  | {
      error: string;
      ok: false;
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudeImportApplyCommandAnswer =
  | ClaudeImportApplyRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudeImportPreviewCommandAnswer =
  | ClaudeImportPreviewRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudeImportUndoCommandAnswer =
  | ClaudeImportUndoRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudeMcpListCommandAnswer =
  | ClaudeMcpListRouteAnswer
  | {
      servers: unknown[];
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudeModeConfigCommandAnswer =
  | {
      config: {
        mcpServers: {
          tavro: {
            command: string;
            args: string[];
            env: {
              TAVRO_HOME: string;
              OLLAMA_HOST: string;
            };
          };
        };
      };
      configText: string;
      instructions: string;
    }
  | CommandFailure;
export type ClaudemodeActionCommandAnswer =
  | ClaudemodePinRouteAnswer
  | ClaudemodeDismissRouteAnswer
  | ClaudemodeShadowDiffRouteAnswer
  | ClaudemodeDriftDiffRouteAnswer
  | ClaudemodePluginSetRouteAnswer
  | {
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClaudemodeInventoryCommandAnswer =
  | ClaudemodeInventoryRouteAnswer
  | {
      artifactList: unknown[];
      artifacts: {
        broken: number;
        byType: {};
        total: number;
      };
      enabled: false;
      findings: unknown[];
      unavailable: true;
    }
  | {
      ok: false;
      error: string;
    }
  | CommandFailure;
export type ClientEventReportCommandAnswer =
  | ClientEventReportRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type ClientSourcesReportCommandAnswer =
  | ClientSourcesReportRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CloudModelsCommandAnswer =
  | CloudModelsRouteAnswer
  | {
      chat: unknown[];
      embed: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type CloudStatusCommandAnswer =
  | CloudStatusRouteAnswer
  | {
      aiMode: "local";
      cloudEmbedModel: null;
      cloudModel: null;
      cloudProvider: string;
      hasKey: false;
      keyHint: null;
      unavailable: true;
    }
  | CommandFailure;
export type AiMode = "local" | "cloud" | "subscription";
export type CloudSyncModeCommandAnswer =
  | CloudSlashModeRouteAnswer
  | {
      ok: false;
      mode: "cloud";
      unavailable: true;
      error: string;
    }
  | CommandFailure;
export type CloudSlashModeRouteAnswer =
  | {
      ok: true;
      mode: "cloud" | "local";
    }
  | {
      ok: false;
      mode: "cloud" | "local";
      error: string;
    };
export type CloudSyncNowCommandAnswer =
  | CloudSlashSyncRouteAnswer
  | {
      ok: false;
      result: null;
      unavailable: true;
      error: string;
    }
  | CommandFailure;
export type CloudSlashSyncRouteAnswer =
  | {
      ok: true;
      result: {
        pushed: number;
        inserted: number;
        updated: number;
        deleted: number;
        conflicts: number;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type CloudSyncStatusCommandAnswer =
  | CloudSlashStatusRouteAnswer
  | {
      mode: "cloud";
      authed: false;
      baseUrl: null;
      syncEnabled: false;
      lastSyncAt: null;
      cloudCounts: null;
      localCounts: null;
      lastError: string;
      unavailable: true;
    }
  | CommandFailure;
export type CloudTestCommandAnswer =
  | CloudTestRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type CompanyBrainCheckUpdatesCommandAnswer =
  | CompanyBrainCheckUpdatesRouteAnswer
  | {
      ok: false;
      unavailable: true;
      updates: unknown[];
    }
  | CommandFailure;
export type CompanyBrainCheckUpdatesRouteAnswer =
  | {
      ok: true;
      updates: {
        brainId: string;
        url: string;
        name: string;
        version: number;
        latestVersion: number;
        updateAvailable: boolean;
        subscribedAt: number;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type CompanyBrainListCommandAnswer =
  | CompanyBrainListRouteAnswer
  | {
      ok: false;
      subscriptions: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainListRouteAnswer =
  | {
      ok: true;
      subscriptions: {
        brainId: string;
        url: string;
        name: string;
        version: number;
        latestVersion: number;
        updateAvailable: boolean;
        subscribedAt: number;
        memoryCount?: number;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type CompanyBrainMemoriesCommandAnswer =
  | CompanyBrainMemoriesRouteAnswer
  | {
      memories: unknown[];
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainPreviewCommandAnswer =
  | CompanyBrainPreviewRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainPreviewRouteAnswer =
  | {
      ok: true;
      brain: {
        id: string;
        url: string;
        name: string;
        description?: string;
        version: number;
        teamId?: string;
        publisherName?: string;
        updatedAt?: number;
      };
      memories: {
        text: string;
        kind?: string;
      }[];
      setup: {
        selection?: unknown;
        includeMcp?: boolean;
      } | null;
      subscribedVersion: number | null;
    }
  | {
      ok: false;
      error: string;
    };
export type CompanyBrainPublishCommandAnswer =
  | CompanyBrainPublishRouteAnswer
  | {
      error: string;
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainPublishRouteAnswer =
  | {
      ok: true;
      path: string;
      count: number;
      version: number;
      brainId: string | null;
      url: string | null;
      secretsLeftOut?: number;
    }
  | {
      ok: false;
      error: string;
    };
export type CompanyBrainPublishableMemoriesCommandAnswer =
  | CompanyBrainPublishableMemoriesRouteAnswer
  | {
      memories: unknown[];
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainSubscribeCommandAnswer =
  | CompanyBrainSubscribeRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainSubscribeRouteAnswer =
  | {
      ok: true;
      brainId: string;
      url: string;
      version: number;
      removed?: number;
      added?: number;
    }
  | {
      ok: false;
      error: string;
    };
export type CompanyBrainUnsubscribeCommandAnswer =
  | CompanyBrainUnsubscribeRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type CompanyBrainUnsubscribeRouteAnswer =
  | {
      ok: true;
      removed: number;
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigImportCodeCommandAnswer = ConfigImportCodeRouteAnswer | CommandFailure;
export type ConfigImportCodeRouteAnswer =
  | {
      ok: true;
      applied: {
        type: "agent" | "skill" | "command" | "mcp" | "entity" | "memory";
        name: string;
      }[];
      skipped: {
        name: string;
        error: string;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigItemSyncCommandAnswer = ConfigItemSyncRouteAnswer | CommandFailure;
export type ConfigItemSyncRouteAnswer =
  | {
      ok: true;
      note: string;
    }
  | {
      ok: false;
      error: string;
      needsReview: true;
      commandLine: string;
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigItemUnsyncCommandAnswer = ConfigItemUnsyncRouteAnswer | CommandFailure;
export type ConfigItemUnsyncRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigPushDeleteCommandAnswer = ConfigPushDeleteRouteAnswer | CommandFailure;
export type ConfigPushDeleteRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigPushSyncCommandAnswer = ConfigPushSyncRouteAnswer | CommandFailure;
export type ConfigPushSyncRouteAnswer =
  | {
      ok: true;
      added: string[];
      held: {
        itemKey: string;
        name: string;
        error: string;
        commandLine?: string;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigPushesListCommandAnswer =
  | ConfigPushesListRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type ConfigPushesListRouteAnswer =
  | {
      ok: true;
      pushes: {
        push: {
          id: string;
          pinned: boolean;
          name?: string | null;
          note?: string | null;
          createdAt?: number;
          updatedAt?: number;
        };
        pack: {
          ownerUserId: string;
          ownerName?: string | null;
        };
        items: {
          itemType: "agent" | "skill" | "command" | "mcp" | "entity" | "memory";
          itemKey: string;
          name: string;
          version?: number;
          updatedAt?: number;
          installed: boolean;
          installedVersion?: number;
          conflict: boolean;
          duplicate: boolean;
          duplicateName?: string;
          needsReview?: boolean;
        }[];
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type ConfigTeamRosterCommandAnswer =
  | ConfigTeamRosterRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type ConfigTeamRosterRouteAnswer =
  | {
      ok: true;
      members: {
        membershipId: string;
        userId: string;
        name: string | null;
        email: string;
        role: "admin" | "member";
        status: string;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type ConvertListCommandAnswer =
  | ConvertListRouteAnswer
  | {
      error: string;
      pdfs: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type ConvertPdfCommandAnswer =
  | ConvertPdfRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type ConvertStatusCommandAnswer =
  | ConvertStatusRouteAnswer
  | {
      available: false;
      tools: unknown[];
    }
  | CommandFailure;
export type CountMarkdownCommandAnswer =
  | {
      path: string;
      count: number;
      truncated?: true;
    }
  | CommandFailure;
export type DataSourcesScanCommandAnswer =
  | {
      markdownLoose: number;
      markdownInVaults: number;
      pdf: number;
      obsidianFound: boolean;
      vaultCount: number;
      vaults: {
        name: string;
        noteCount: number;
      }[];
      truncated?: true;
    }
  | CommandFailure;
export type DeleteAgentRuleCommandAnswer = AgentsAnswer;
export type AgentsAnswer =
  | {
      agents: {}[] | null;
      error?: string;
    }
  | CommandFailure;
export type DictationDetectCommandAnswer =
  | DictationDetectRouteAnswer
  | {
      willow: {
        found: false;
        label: string;
        noteCount: number;
      };
      wisprflow: {
        found: false;
        label: string;
        noteCount: number;
      };
    }
  | CommandFailure;
export type DictationImportCommandAnswer = DictationImportRouteAnswer | CommandFailure;
export type DictationImportRouteAnswer =
  | {
      ok: true;
      read: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      triage: {};
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type DictationSetAutoCommandAnswer =
  | DictationSetAutoRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type DictationSetAutoRouteAnswer =
  | {
      ok: true;
      auto: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type DictationSetCadenceCommandAnswer =
  | DictationSetCadenceRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type DictationSetCadenceRouteAnswer =
  | {
      ok: true;
      cadenceDays: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      cadenceDays?: number;
    };
export type DictationStatusCommandAnswer =
  | DictationStatusRouteAnswer
  | {
      auto: false;
      cadenceDays: number;
      lastSyncAt: null;
      nextDueAt: null;
      sources: {};
    }
  | CommandFailure;
export type DiscoverReactCommandAnswer =
  | {
      fact: string | null;
      memorySaved: boolean;
      state: DiscoveryState;
    }
  | {
      fact: null;
      memorySaved: false;
      needsBrain: true;
      queued?: true;
      state: DiscoveryState;
    }
  | CommandFailure;
export type DiscoveryState =
  | {
      agentEnabled: true;
      live: true;
      niches: string[];
      summary: string;
      suggestions: DiscoverySuggestion[];
    }
  | {
      agentEnabled: true;
      niches: string[] | null;
      suggestions: DiscoverySuggestion[] | null;
    };
export type DiscoverRefreshCommandAnswer = DiscoverRefreshRouteAnswer | DiscoveryState | CommandFailure;
export type DiscoverStateCommandAnswer = DiscoveryState | CommandFailure;
export type EntitiesBuildCommandAnswer =
  | EntitiesBuildRouteAnswer
  | {
      entities: unknown[];
      ok: false;
      ready: false;
      summary: null;
      total: number;
    }
  | CommandFailure;
export type EntitiesExtractCommandAnswer =
  | EntitiesExtractRouteAnswer
  | {
      ok: false;
      ready: false;
      summary: null;
    }
  | CommandFailure;
export type EntitiesListCommandAnswer =
  | EntitiesListRouteAnswer
  | {
      entities: unknown[];
      ready: false;
      reviewCount: number;
      total: number;
      types: unknown[];
    }
  | CommandFailure;
export type EntitiesResolveCommandAnswer =
  | EntitiesResolveRouteAnswer
  | {
      ambiguous: false;
      best: null;
      candidates: unknown[];
    }
  | CommandFailure;
export type EntityAddRelationshipCommandAnswer =
  | EntityAddRelationshipRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityBundleCommandAnswer =
  | EntityBundleRouteAnswer
  | {
      bundle: null;
      ready: false;
    }
  | CommandFailure;
export type EntityConfirmCommandAnswer =
  | EntityConfirmRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityConfirmRouteAnswer =
  | {
      canonicalKey: string;
      entity: {
        autoResolved: boolean;
        canonicalKey: string;
        confidence: number;
        displayName: string;
        id: number;
        inferred: boolean;
        memoryCount: number;
        mentionCount: number;
        name: string;
        noteCount: number;
        origin: string;
        status: string;
        type: string;
        updatedAt: number;
        userConfirmed: boolean;
      };
      id: number;
      ok: true;
    }
  | {
      error: string;
      ok: false;
    };
export type EntityDeleteCommandAnswer =
  | EntityDeleteRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityDetachCommandAnswer =
  | EntityDetachRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityDetailCommandAnswer =
  | EntityDetailRouteAnswer
  | {
      entity: null;
      ready: false;
    }
  | CommandFailure;
export type EntityManualAddCommandAnswer =
  | EntityManualAddRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityMergeCommandAnswer =
  | EntityMergeRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityMergeSuggestionsCommandAnswer =
  | EntityMergeSuggestionsRouteAnswer
  | {
      suggestions: unknown[];
    }
  | CommandFailure;
export type EntityRecallCommandAnswer =
  | EntityRecallRouteAnswer
  | {
      entity: null;
      memories: unknown[];
      notes: unknown[];
      scope: unknown[];
    }
  | CommandFailure;
export type EntityRenameCommandAnswer =
  | EntityRenameRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityRetypeCommandAnswer =
  | EntityRetypeRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntitySetRelationshipCommandAnswer =
  | EntitySetRelationshipRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityTeamShareSetCommandAnswer = EntityTeamShareSetRouteAnswer | CommandFailure;
export type EntityTeamShareSetRouteAnswer =
  | {
      ok: true;
      pushId: string;
      changed: number;
      removed: number;
      secretsRefused: number;
      refused: {
        itemKey: string;
        name: string;
        categories?: string[];
      }[];
      notShared: string[];
      pending: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type EntityTeamSharesCommandAnswer =
  | EntityTeamSharesRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type EntityTeamSharesRouteAnswer =
  | {
      ok: true;
      shares: {
        entityId: string;
        teamId: string;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type EntityTypesCommandAnswer =
  | EntityTypesRouteAnswer
  | {
      types: unknown[];
    }
  | CommandFailure;
export type ExportSiteCommandAnswer =
  | ExportSiteRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type FilesStatusCommandAnswer =
  | FilesStatusRouteAnswer
  | {
      error: string;
      filesIndexed: number;
      filesPending: number;
      filesWithMemories: number;
      lastMemoryAt: null;
      memories: number;
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type FindDuplicatesCommandAnswer =
  | DedupRouteAnswer
  | {
      clusters: {
        reason: string;
        notes: {
          path: string;
          title: string;
          rel: string;
          size: number;
        }[];
      }[];
      unavailable: true;
    };
export type ForgetCommandAnswer =
  | MemoriesForgetRouteAnswer
  | {
      forgotten: 0;
      unavailable: true;
    }
  | CommandFailure;
export type ForgetApplyCommandAnswer =
  | ForgetApplyRouteAnswer
  | {
      applied: false;
      unavailable: true;
    }
  | CommandFailure;
export type ForgetPlanCommandAnswer =
  | ForgetPlanRouteAnswer
  | {
      files: unknown[];
      memories: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type GdriveConnectCommandAnswer =
  | GdriveConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveConnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveDisconnectCommandAnswer =
  | GdriveDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveDisconnectRouteAnswer =
  | {
      ok: true;
      memoriesDeleted: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveGoogleCancelCommandAnswer =
  | GdriveGoogleCancelRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveGoogleCancelRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveGoogleDisconnectCommandAnswer =
  | GdriveGoogleDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveGoogleDisconnectRouteAnswer =
  | {
      ok: true;
      memoriesDeleted: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveGoogleStartCommandAnswer =
  | GdriveGoogleStartRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveGoogleStartRouteAnswer =
  | {
      ok: true;
      url: string | null;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveListFilesCommandAnswer =
  | GdriveListFilesRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveListFilesRouteAnswer =
  | {
      ok: true;
      files: {
        id: string;
        name: string;
        folder: string | null;
        type: "native" | "pdf" | "docx" | "pptx" | "xlsx" | "text";
        kind?: "document" | "spreadsheet" | "presentation";
      }[];
      page: number;
      pages: number;
      complete: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      files?: {
        id: string;
        name: string;
        folder: string | null;
        type: "native" | "pdf" | "docx" | "pptx" | "xlsx" | "text";
        kind?: "document" | "spreadsheet" | "presentation";
      }[];
      page?: number;
      pages?: number;
      complete?: false;
    };
export type GdrivePickFilesCommandAnswer = GdrivePickFilesRouteAnswer | CommandFailure;
export type GdrivePickFilesRouteAnswer =
  | {
      ok: true;
      added: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveRemoveFolderCommandAnswer = GdriveRemoveFolderRouteAnswer | CommandFailure;
export type GdriveRemoveFolderRouteAnswer =
  | {
      ok: true;
      memoriesDeleted: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveSetModeCommandAnswer = GdriveSetModeRouteAnswer | CommandFailure;
export type GdriveSetModeRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GdriveStatusCommandAnswer =
  | GdriveStatusRouteAnswer
  | {
      available: false;
      connected: false;
      fileCount: number;
      folders: unknown[];
      lastSyncAt: null;
      memoryCount: number;
      nativeDocCount: number;
      processedCount: number;
      stats: {};
      unavailable: true;
      unavailableReason: string;
    }
  | CommandFailure;
export type GdriveSyncNowCommandAnswer =
  | GdriveSyncNowRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GdriveSyncNowRouteAnswer =
  | {
      ok: true;
      read: number;
      nativeRead: number;
      unchanged: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      aiReady: boolean;
      waitingForAi?: number;
      aiUnavailable?: boolean;
      privateUnavailable?: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GetBookmarksCommandAnswer =
  | {
      bookmarks: unknown;
    }
  | CommandFailure;
export type GetMcpPolicyCommandAnswer =
  | {
      policy: {
        enabled?: boolean;
        tools?: {
          [k: string]: boolean;
        };
        kinds?: {
          [k: string]: boolean;
        };
        blockedWords?: string[];
        privateFolders?: string[];
      };
      tools: {
        id: string;
        label: string;
        group: string;
      }[];
      kinds: string[];
      error?: string;
    }
  | CommandFailure;
export type GmailCheckNowCommandAnswer =
  | GmailCheckNowRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GmailCheckNowRouteAnswer =
  | {
      ok: true;
      fetched: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      aiReady: boolean;
      waitingForAi?: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailConnectCommandAnswer =
  | GmailConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GmailConnectRouteAnswer =
  | {
      ok: true;
      address: string | null;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailDisconnectCommandAnswer =
  | GmailDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GmailDisconnectRouteAnswer =
  | {
      ok: true;
      memoriesDeleted: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailImapCheckNowCommandAnswer =
  | GmailImapCheckNowRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GmailImapCheckNowRouteAnswer =
  | {
      ok: true;
      fetched: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      aiReady: boolean;
      waitingForAi?: number;
      privateUnavailable?: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailImapConnectCommandAnswer = GmailImapConnectRouteAnswer | CommandFailure;
export type GmailImapConnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailImapDisconnectCommandAnswer =
  | GmailImapDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type GmailImapDisconnectRouteAnswer =
  | {
      ok: true;
      memoriesDeleted: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type GmailImapStatusCommandAnswer =
  | GmailImapStatusRouteAnswer
  | {
      connected: false;
      email: null;
      lastSyncAt: null;
      memoryCount: number;
      mode: string;
      processedCount: number;
      queued: number;
      stats: {};
    }
  | CommandFailure;
export type GmailStatusCommandAnswer =
  | GmailStatusRouteAnswer
  | {
      address: null;
      confirmation: null;
      connected: false;
      forwardingActive: false;
      lastSyncAt: null;
      memoryCount: number;
      processedCount: number;
      stats: {};
    }
  | CommandFailure;
export type IgnoreCascadeCommandAnswer =
  | IgnoreCascadeRouteAnswer
  | {
      error?: string;
      ignore: {
        aiSuggested: unknown[];
        files: unknown[];
        folders: unknown[];
        globs: unknown[];
      };
      indexRemoved: number;
      kind: string;
      memoriesRemoved: number;
      ok: boolean;
      path: string;
      removedMemories: false;
      unavailable?: true;
    }
  | CommandFailure;
export type IgnoreMemoryCountCommandAnswer =
  | IgnoreMemoryCountRouteAnswer
  | {
      error?: string;
      files: number;
      kind: string;
      memories: number;
      path: string;
      unavailable: true;
    }
  | CommandFailure;
export type IgnoreSuggestCommandAnswer =
  | IgnoreSuggestRouteAnswer
  | {
      error?: string;
      ignore: {
        aiSuggested: unknown[];
        files: unknown[];
        folders: unknown[];
        globs: unknown[];
      };
      suggested: unknown[];
    }
  | CommandFailure;
export type InboxListCommandAnswer =
  | InboxListRouteAnswer
  | {
      approvals: unknown[];
      counts: {
        approvals: number;
        questions: number;
        total: number;
      };
      items: unknown[];
      questions: unknown[];
    }
  | CommandFailure;
export type InboxResolveCommandAnswer =
  | InboxResolveRouteAnswer
  | {
      approvals: unknown[];
      counts: {
        approvals: number;
        questions: number;
        total: number;
      };
      items: unknown[];
      questions: unknown[];
    }
  | CommandFailure;
export type InviteAcceptCommandAnswer = InviteAcceptRouteAnswer | CommandFailure;
export type InviteAcceptRouteAnswer =
  | {
      ok: true;
      teamId: string;
      team: {
        id: string;
        name: string;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type InviteAcceptByIdCommandAnswer = InviteAcceptByIdRouteAnswer | CommandFailure;
export type InviteAcceptByIdRouteAnswer =
  | {
      ok: true;
      teamId: string;
      team: {
        id: string;
        name: string;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type InviteCreateCommandAnswer =
  | InviteCreateRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type InviteCreateRouteAnswer =
  | {
      ok: true;
      invite: {
        id: string;
        email: string;
        role: "admin" | "member";
        state: string;
      };
      inviteSent: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type InvitePreviewCommandAnswer = InvitePreviewRouteAnswer | CommandFailure;
export type InvitePreviewRouteAnswer =
  | {
      ok: true;
      state: "pending" | "expired" | "accepted" | "revoked" | "rejected";
      email: string | null;
      teamName: string;
      invitedByName: string;
      role: "admin" | "member";
      memberCount: number;
      preview: {
        totalItems: number;
        byType: {
          [k: string]: number;
        };
      };
      teamServer?: string | null;
    }
  | {
      ok: false;
      error: string;
    };
export type InviteRejectCommandAnswer = InviteRejectRouteAnswer | CommandFailure;
export type InviteRejectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type InvitesListCommandAnswer =
  | InvitesListRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type InvitesListRouteAnswer =
  | {
      ok: true;
      invites: {
        id: string;
        teamName: string;
        invitedByName: string;
        role: "admin" | "member";
        memberCount: number;
        preview: {
          totalItems: number;
          byType: {
            [k: string]: number;
          };
        };
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type LinkedinConnectCommandAnswer =
  | LinkedinConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type LinkedinConnectRouteAnswer =
  | {
      ok: true;
      username: string | null;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type LinkedinDisconnectCommandAnswer =
  | LinkedinDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type LinkedinDisconnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type LinkedinImportNowCommandAnswer =
  | LinkedinImportNowRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type LinkedinImportNowRouteAnswer =
  | {
      ok: true;
      read: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      triage: {};
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type LinkedinSetCadenceCommandAnswer =
  | LinkedinSetCadenceRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type LinkedinSetCadenceRouteAnswer =
  | {
      ok: true;
      cadenceDays: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      cadenceDays?: number;
    };
export type LinkedinStatusCommandAnswer =
  | LinkedinStatusRouteAnswer
  | {
      connected: false;
      lastSyncAt: null;
      memoryCount: number;
      processedCount: number;
      ready: false;
      stats: {};
      username: null;
    }
  | CommandFailure;
export type LinkedinSyncCommandAnswer =
  | LinkedinSyncRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type LinkedinSyncRouteAnswer =
  | {
      ok: true;
      read: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      triage: {};
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type ListAgentsCommandAnswer = AgentsAnswer;
export type ListMemoriesCommandAnswer =
  | {
      memories: Items[];
      semantic: boolean;
    }
  | {
      /**
       * @maxItems 0
       */
      memories: unknown[];
      semantic: false;
      unavailable: true;
    }
  | CommandFailure;
export type ListPacksCommandAnswer =
  | {
      packs: {
        id: string;
        name: string;
        by: string;
        desc: string;
        niches: string[];
        total: number;
        added: number;
        files: number;
      }[];
      recommended: unknown[];
      /**
       * @maxItems 0
       */
      registries: unknown[];
    }
  | {
      packs: StoredPack[];
      recommended: (string | null)[];
      /**
       * @maxItems 0
       */
      registries: unknown[];
    }
  | CommandFailure;
export type LmstudioEnsureRunningCommandAnswer =
  | LmstudioEnsureRunningRouteAnswer
  | {
      installed: null;
      running: false;
      unavailable: true;
    }
  | CommandFailure;
export type LocalModelsSetCommandAnswer =
  | LocalModelsSetRouteAnswer
  | {
      effective: {
        chatModel: null;
        chatProvider: string;
        embedModel: null;
      };
      error: string;
      lmstudio: {
        host: string;
        install: {
          installed: null;
        };
        models: unknown[];
        running: false;
      };
      ollama: {
        configured: null;
        host: string;
        install: {
          installed: null;
        };
        models: unknown[];
        running: false;
      };
      settings: {
        chatModel: null;
        chatProvider: string;
        embedModel: null;
        lmstudioHost: string;
      };
      unavailable: true;
    }
  | CommandFailure;
export type LocalModelsStatusCommandAnswer =
  | LocalModelsStatusRouteAnswer
  | {
      effective: {
        chatModel: null;
        chatProvider: string;
        embedModel: null;
      };
      lmstudio: {
        host: string;
        install: {
          installed: null;
        };
        models: unknown[];
        running: false;
      };
      ollama: {
        configured: null;
        host: string;
        install: {
          installed: null;
        };
        models: unknown[];
        running: false;
      };
      settings: {
        chatModel: null;
        chatProvider: string;
        embedModel: null;
        lmstudioHost: string;
      };
      unavailable: true;
    }
  | CommandFailure;
export type MarketplaceListCommandAnswer =
  | MarketplaceListRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type MemoriesBuildControlCommandAnswer =
  | MemoriesBuildPauseRouteAnswer
  | MemoriesBuildResumeRouteAnswer
  | MemoriesBuildCancelRouteAnswer
  | MemoriesBuildStatusRouteAnswer
  | MemoriesBuildSnoozeRouteAnswer
  | MemoriesBuildApproveRouteAnswer
  | MemoriesBuildModeAskRouteAnswer
  | MemoriesBuildModeAutoRouteAnswer
  | {
      error: string;
      ok: false;
      status: {
        phase: "idle";
      };
      unavailable: true;
    }
  | CommandFailure;
export type MemoriesExportCommandAnswer =
  | MemoriesExportRouteAnswer
  | {
      error: string;
      unavailable: true;
    }
  | CommandFailure;
export type MemoriesFindDuplicatesCommandAnswer = MemoriesFindDuplicatesRouteAnswer | CommandFailure;
export type MemoriesMergeCommandAnswer = MemoriesMergeRouteAnswer | CommandFailure;
export type MemoryAidStatsCommandAnswer =
  | MemoryAidStatsRouteAnswer
  | {
      byAgent: {};
      byTool: {};
      last7d: number;
      lastTs: null;
      today: number;
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type MemoryGraphCommandAnswer =
  | MemoryGraphRouteAnswer
  | {
      edges: unknown[];
      nodes: unknown[];
      totalMemories: number;
      unavailable: true;
    }
  | CommandFailure;
export type MemoryScopeCommandAnswer =
  | MemoryScopeGetRouteAnswer
  | MemoryScopeSetRouteAnswer
  | MemoryScopeAddRouteAnswer
  | MemoryScopeRemoveRouteAnswer
  | MemoryStoreGetRouteAnswer
  | MemoryStoreSetRouteAnswer
  | ConvertedLegacyScanRouteAnswer
  | ConvertedLegacyMoveRouteAnswer
  | {
      /**
       * @maxItems 0
       */
      folders: unknown[];
      needsChoice: false;
      unavailable: true;
    }
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type MemoryStatsCommandAnswer =
  | {
      active: number;
      byKind: {
        [k: string]: number;
      };
      live: true;
      total: number;
    }
  | {
      active: number;
      byKind: {};
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type MultideviceChooseCommandAnswer =
  | MultideviceChooseRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type MultideviceChooseRouteAnswer =
  | {
      ok: true;
      choice: "unified" | "separate";
      pulled: {
        inserted: number;
        updated: number;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type MultideviceResetCommandAnswer =
  | MultideviceResetRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type MultideviceStatusCommandAnswer =
  | MultideviceStatusRouteAnswer
  | {
      ok: false;
      shouldPrompt: false;
      unavailable: true;
    }
  | CommandFailure;
export type MurmioConnectCommandAnswer =
  | MurmioConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type MurmioConnectRouteAnswer =
  | {
      ok: true;
      scanStarted: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type MurmioDetectCommandAnswer =
  | MurmioDetectRouteAnswer
  | {
      found: false;
      noteCount: number;
    }
  | CommandFailure;
export type MurmioDisconnectCommandAnswer =
  | MurmioDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type MurmioDisconnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type MurmioStatusCommandAnswer =
  | MurmioStatusRouteAnswer
  | {
      available: false;
      connected: false;
      lastSyncAt: null;
      noteCount: number;
      processedCount: number;
      stats: {};
    }
  | CommandFailure;
export type MurmioSyncCommandAnswer =
  | MurmioSyncRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type MurmioSyncRouteAnswer =
  | {
      ok: true;
      read: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      triage: {};
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type NoteEnhanceCommandAnswer =
  | NoteEnhanceRouteAnswer
  | {
      available: false;
      kind: string;
    }
  | CommandFailure;
export type NotesScanDismissCommandAnswer =
  | NotesScanDismissRouteAnswer
  | {
      ok: false;
    }
  | CommandFailure;
export type NotesScanFoldersCommandAnswer =
  | NotesScanFoldersRouteAnswer
  | {
      dismissed: unknown[];
      found: unknown[];
      fromCache: false;
    }
  | CommandFailure;
export type NotionConnectCommandAnswer =
  | NotionConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type NotionConnectRouteAnswer =
  | {
      ok: true;
      scanStarted: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type NotionDetectCommandAnswer =
  | NotionDetectRouteAnswer
  | {
      found: false;
      pageCount: number;
    }
  | CommandFailure;
export type NotionDisconnectCommandAnswer =
  | NotionDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type NotionDisconnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type NotionStatusCommandAnswer =
  | NotionStatusRouteAnswer
  | {
      available: false;
      connected: false;
      lastSyncAt: null;
      pageCount: number;
      processedCount: number;
      stats: {};
    }
  | CommandFailure;
export type NotionSyncCommandAnswer =
  | NotionSyncRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type NotionSyncRouteAnswer =
  | {
      ok: true;
      read: number;
      unchanged: number;
      memoriesInserted: number;
      inboxCandidates?: number;
      triage: {};
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type OllamaDiagnoseCommandAnswer =
  | OllamaDiagnoseRouteAnswer
  | {
      status: string;
      unavailable: true;
    }
  | CommandFailure;
export type OllamaEnsureRunningCommandAnswer =
  | OllamaEnsureRunningRouteAnswer
  | {
      installed: null;
      running: false;
      unavailable: true;
    }
  | CommandFailure;
export type OllamaGetHostCommandAnswer =
  | OllamaGetHostRouteAnswer
  | {
      configured: null;
      host: string;
      running: false;
      unavailable: true;
    }
  | CommandFailure;
export type OllamaSetHostCommandAnswer =
  | OllamaSetHostRouteAnswer
  | {
      configured: null;
      host: string;
      unavailable: true;
    }
  | CommandFailure;
export type OnboardingStageSetCommandAnswer =
  | OnboardingStageSetRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type OpenSettingsPaneCommandAnswer =
  | {
      ok: true;
      opened: string;
    }
  | {
      ok: false;
      error: string;
    };
export type OpenaimodeApplyBridgeCommandAnswer =
  | OpenaimodeApplyBridgeRouteAnswer
  | {
      dryRun: boolean;
      error: string;
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type OpenaimodeInventoryCommandAnswer =
  | OpenaimodeInventoryRouteAnswer
  | {
      artifactList: unknown[];
      artifacts: {
        broken: number;
        bySyncClass: {};
        byType: {};
        total: number;
      };
      enabled: false;
      findings: unknown[];
      unavailable: true;
    }
  | CommandFailure;
export type OpenclawSetCommandAnswer =
  | OpenclawSetRouteAnswer
  | {
      connected: false;
      detected: false;
      error: string;
      installed: false;
    }
  | CommandFailure;
export type OpenclawStateCommandAnswer =
  | OpenclawStateRouteAnswer
  | {
      connected: false;
      detected: false;
      error: string;
      installed: false;
    }
  | CommandFailure;
export type OpenclawWindowsConnectFinishCommandAnswer =
  | OpenclawWindowsConnectFinishRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type OpenclawWindowsConnectStartCommandAnswer =
  | OpenclawWindowsConnectStartRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type OpenrouterTestCommandAnswer =
  | OpenrouterTestRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type PackAddMemoriesCommandAnswer =
  | {
      added: number;
      pack: PackView;
    }
  | {
      added: 0;
      pack: PackView | StoredPack;
      unavailable: true;
    };
export type PackByCodeCommandAnswer =
  | PackByCodeRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type PackByCodeRouteAnswer =
  | {
      ok: true;
      pack: {
        description: string;
        name: string;
      };
      items: {
        config?: {
          type?: string;
          command?: string;
          args?: string[];
          env?: {
            [k: string]: string;
          };
          url?: string;
          headers?: {
            [k: string]: string;
          };
        };
        content?:
          | string
          | {
              label: string;
              memories: string[];
            };
        name: string;
        type: string;
      }[];
      itemCount: number;
      counts: {
        agent?: number;
        command?: number;
        mcp?: number;
        skill?: number;
        memory?: number;
        [k: string]: number | undefined;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type PackInstallFileCommandAnswer = PackInstallFileRouteAnswer;
export type PreviewOpenCommandAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type PreviewSaveAsCommandAnswer =
  | {
      ok: true;
      path: string;
    }
  | {
      ok: false;
      error: string;
    };
export type PreviewStatCommandAnswer = (
  | {
      input: string;
      exists: false;
    }
  | {
      input: string;
      exists: true;
      path: string;
      name: string;
      size: number;
      modified: number;
    }
)[];
export type ReembedStartCommandAnswer =
  | ReembedStartRouteAnswer
  | {
      done: number;
      running: false;
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type ReembedStatusCommandAnswer =
  | ReembedStatusRouteAnswer
  | {
      done: number;
      running: false;
      total: number;
      unavailable: true;
    }
  | CommandFailure;
export type ReextractStatusCommandAnswer =
  | ReextractStatusRouteAnswer
  | {
      localCount: number;
      total: number;
    }
  | CommandFailure;
export type RememberCommandAnswer =
  | MemoriesRememberRouteAnswer
  | {
      saved: 0;
      unavailable: true;
    }
  | CommandFailure;
export type RevealPathCommandAnswer =
  | {
      ok: true;
      revealed: string;
    }
  | {
      ok: false;
      error: string;
    };
export type SearchNotesCommandAnswer =
  | SearchNotesRouteAnswer
  | {
      results: Items1[];
      count: number;
      tookMs: number;
      error?: string;
    }
  | CommandFailure;
export type SearchSemanticCommandAnswer =
  | SearchSemanticRouteAnswer
  | {
      results: unknown[];
      unavailable: true;
      error: string;
    }
  | CommandFailure;
export type SetAgentCommandAnswer = AgentsAnswer;
export type SetAgentRuleEnabledCommandAnswer = AgentsAnswer;
export type SetAgentRulesCommandAnswer = AgentsAnswer;
export type ShareLinkCreateCommandAnswer =
  | ShareLinkCreateRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type SourceStatesCommandAnswer =
  | SourceStatesRouteAnswer
  | {
      error?: string;
      folder: string;
      states: {};
    }
  | CommandFailure;
export type SpineFlyCommandAnswer = null;
export type SpineFlySizeCommandAnswer = null;
export type SpineOpenMainCommandAnswer = null;
export type SpineRailSizeCommandAnswer = null;
export type SpineSetCommandAnswer = null;
export type SttTokenCommandAnswer =
  | SttTokenRouteAnswer
  | {
      error: string;
      ok: false;
      unavailable: true;
    }
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type SttTokenRouteAnswer =
  | {
      ok: true;
      token: string;
      expiresIn: number;
    }
  | {
      ok: false;
      signedIn: false;
      code: "sign_in_required";
      error: string;
    }
  | {
      ok: false;
      unavailable: true;
      error: string;
    };
export type SupportChatCommandAnswer =
  | SupportChatRouteAnswer
  | {
      code: string;
      error: string;
      ok: false;
    }
  | CommandFailure;
export type SupportChatEscalateCommandAnswer =
  | SupportChatEscalateRouteAnswer
  | {
      code: string;
      error: string;
      ok: false;
    }
  | CommandFailure;
export type SupportChatStatusCommandAnswer =
  | SupportChatStatusRouteAnswer
  | {
      enabled: false;
      ok: false;
    }
  | CommandFailure;
export type SupportSubmitCommandAnswer =
  | SupportSubmitRouteAnswer
  | {
      code: string;
      error: string;
      ok: false;
    }
  | CommandFailure;
export type SupportSubmitRouteAnswer =
  | {
      ok: true;
      id: string | number;
    }
  | {
      ok: false;
      error: string;
    };
export type TakeAuthCallbackUrlCommandAnswer = string | null;
export type TakeImportCodeCommandAnswer = string | null;
export type TakeInviteCodeCommandAnswer = string | null;
export type TakeOpenclawCallbackCommandAnswer = {
  code: string;
  state: string;
} | null;
export type TeamAuditSyncCommandAnswer =
  | TeamAuditSyncRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamAuth0LoginCommandAnswer =
  | TeamAuth0LoginRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamAuth0LoginRouteAnswer =
  | {
      ok: true;
      user: {
        id: string;
        email: string;
        name?: string;
        emailVerified?: boolean;
      };
      expiresAt?: number | null;
      uid: string | null;
      requiresVerification?: boolean;
      verificationSent?: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamBrainBucketsCommandAnswer =
  | TeamBrainBucketsRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamBrainShareCommandAnswer = TeamBrainShareRouteAnswer | CommandFailure;
export type TeamBrainShareRouteAnswer =
  | {
      ok: true;
      pushId: string;
      changed: number;
      removed: number;
      secretsRefused: number;
      refused: {
        itemKey: string;
        name: string;
        categories?: string[];
      }[];
      notShared: string[];
    }
  | {
      ok: false;
      error: string;
    };
export type TeamBrainStatusCommandAnswer =
  | TeamBrainStatusRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamBrainStatusRouteAnswer =
  | {
      ok: true;
      upToDate: boolean;
      total: number;
      behind: number;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamBrainSummaryCommandAnswer =
  | TeamBrainSummaryRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamCreateCommandAnswer = TeamCreateRouteAnswer | CommandFailure;
export type TeamCreateRouteAnswer =
  | {
      ok: true;
      team: {
        id: string;
        name: string;
        role: "admin" | "member";
        syncMode: "manual" | "auto";
        memberCount: number;
        membershipId?: string;
      };
    }
  | {
      ok: false;
      error: string;
    };
export type TeamDeleteCommandAnswer = TeamDeleteRouteAnswer | CommandFailure;
export type TeamDeleteRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamEntityCandidatesCommandAnswer =
  | TeamEntityCandidatesRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamInviteCancelCommandAnswer = TeamInviteCancelRouteAnswer | CommandFailure;
export type TeamInviteCancelRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamInvitesListCommandAnswer = TeamInvitesListRouteAnswer | CommandFailure;
export type TeamInvitesListRouteAnswer =
  | {
      ok: true;
      invites: {
        id: string;
        email: string;
        role: "admin" | "member";
        state?: string;
        createdAt?: number;
      }[];
    }
  | {
      ok: false;
      error: string;
    };
export type TeamJoinInfoCommandAnswer =
  | TeamJoinInfoRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamJoinInfoRouteAnswer =
  | {
      ok: true;
      code: string;
      acceptUrl: string;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamJoinRotateCommandAnswer =
  | TeamJoinRotateRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamJoinRotateRouteAnswer =
  | {
      ok: true;
      code: string;
      acceptUrl: string;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamLeaveCommandAnswer = TeamLeaveRouteAnswer | CommandFailure;
export type TeamLeaveRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamLoginCommandAnswer =
  | TeamLoginRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamLoginRouteAnswer =
  | {
      ok: true;
      user: {
        id: string;
        email: string;
        name?: string;
        emailVerified?: boolean;
      };
      expiresAt?: number | null;
      uid: string | null;
      requiresVerification?: boolean;
      verificationSent?: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamLogoutCommandAnswer =
  | TeamLogoutRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamLogoutRouteAnswer =
  | {
      ok: true;
      signedOut: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamMemberPromoteCommandAnswer = TeamMemberPromoteRouteAnswer | CommandFailure;
export type TeamMemberPromoteRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamMemberRemoveCommandAnswer = TeamMemberRemoveRouteAnswer | CommandFailure;
export type TeamMemberRemoveRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamPasswordChangeCommandAnswer = TeamPasswordChangeRouteAnswer | CommandFailure;
export type TeamPasswordChangeRouteAnswer =
  | {
      ok: true;
      changed: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamPasswordResetFinishCommandAnswer = TeamPasswordResetFinishRouteAnswer | CommandFailure;
export type TeamPasswordResetFinishRouteAnswer =
  | {
      ok: true;
      user: {
        id: string;
        email: string;
        name?: string;
        emailVerified?: boolean;
      };
      expiresAt?: number | null;
      uid: string | null;
      requiresVerification?: boolean;
      verificationSent?: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamPasswordResetStartCommandAnswer = TeamPasswordResetStartRouteAnswer | CommandFailure;
export type TeamPasswordResetStartRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamRenameCommandAnswer = TeamRenameRouteAnswer | CommandFailure;
export type TeamRenameRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamResendCodeCommandAnswer =
  | TeamResendCodeRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamResendCodeRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamServerGetCommandAnswer =
  | TeamServerGetRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamServerSetCommandAnswer = TeamServerSetRouteAnswer | CommandFailure;
export type TeamServerSetRouteAnswer =
  | {
      ok: true;
      url: string;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamSessionCommandAnswer =
  | TeamSessionRouteAnswer
  | {
      signedIn: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamSessionRouteAnswer =
  | {
      signedIn: false;
    }
  | {
      signedIn: boolean;
      baseUrl: string;
      user: {
        id: string;
        email: string;
        name?: string;
        emailVerified?: boolean;
      };
      expiresAt?: number | null;
      me: {
        user: {
          id: string;
          email: string;
          name?: string;
          emailVerified?: boolean;
        };
        team: {
          id: string;
          name: string;
          role: "admin" | "member";
        } | null;
        role: "admin" | "member" | null;
      };
    };
export type TeamSetActiveCommandAnswer =
  | TeamSetActiveRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamSetActiveRouteAnswer =
  | {
      ok: true;
      activeTeamId: string | null;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamSignupCommandAnswer =
  | TeamSignupRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamSignupRouteAnswer =
  | {
      ok: true;
      signedIn: false;
      requiresVerification: true;
      verificationSent: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamSkillCandidatesCommandAnswer =
  | TeamSkillCandidatesRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamStartCommandAnswer =
  | TeamStartRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamStartRouteAnswer =
  | {
      ok: true;
      created: boolean;
      verificationSent: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamSyncModeSetCommandAnswer = TeamSyncModeSetRouteAnswer | CommandFailure;
export type TeamSyncModeSetRouteAnswer =
  | {
      ok: true;
      syncMode: "manual" | "auto";
    }
  | {
      ok: false;
      error: string;
    };
export type TeamVerifyEmailCommandAnswer =
  | TeamVerifyEmailRouteAnswer
  | {
      ok: false;
      unavailable: true;
    }
  | CommandFailure;
export type TeamVerifyEmailRouteAnswer =
  | {
      ok: true;
      user: {
        id: string;
        email: string;
        name?: string;
        emailVerified?: boolean;
      };
      expiresAt?: number | null;
      uid: string | null;
      requiresVerification?: boolean;
      verificationSent?: boolean;
    }
  | {
      ok: false;
      error: string;
    };
export type TeamsListCommandAnswer =
  | TeamsListRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type TeamsListRouteAnswer =
  | {
      ok: true;
      teams: {
        id: string;
        name: string;
        role: "admin" | "member";
        syncMode: "manual" | "auto";
        memberCount: number;
        membershipId?: string;
      }[];
      activeTeamId: string | null;
    }
  | {
      ok: false;
      error: string;
    };
export type UnignoreReprocessCommandAnswer =
  | UnignoreReprocessRouteAnswer
  | {
      buildKicked: false;
      error?: string;
      ignore: {
        aiSuggested: unknown[];
        files: unknown[];
        folders: unknown[];
        globs: unknown[];
      };
      kind: string;
      ok: boolean;
      path: string;
      reindexed: number;
      requeued: number;
      unavailable?: true;
    }
  | CommandFailure;
export type UserProfileBuildFromLinkedinCommandAnswer =
  | UserProfileBuildFromLinkedinRouteAnswer
  | {
      error: string;
      ok: false;
      profile: {
        employers: unknown[];
        headline: string;
        name: string;
        ownCompanies: unknown[];
        ownProducts: unknown[];
        source: string;
        summary: string;
        updatedAt: number;
        usesTools: unknown[];
      };
    }
  | CommandFailure;
export type UserProfileGetCommandAnswer =
  | UserProfileGetRouteAnswer
  | {
      employers: unknown[];
      headline: string;
      name: string;
      ownCompanies: unknown[];
      ownProducts: unknown[];
      source: string;
      summary: string;
      updatedAt: number;
      usesTools: unknown[];
    }
  | CommandFailure;
export type UserProfileSetCommandAnswer =
  | UserProfileSetRouteAnswer
  | {
      error: string;
      ok: false;
      profile: {
        employers: unknown[];
        headline: string;
        name: string;
        ownCompanies: unknown[];
        ownProducts: unknown[];
        source: string;
        summary: string;
        updatedAt: number;
        usesTools: unknown[];
      };
    }
  | CommandFailure;
export type WebsiteChangeRelationCommandAnswer =
  | WebsiteChangeRelationRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteChangeRelationRouteAnswer =
  | {
      ok: true;
      scanStarted: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      busyWith?: string | null;
      scanStarted?: false;
    };
export type WebsiteConnectCommandAnswer =
  | WebsiteConnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteConnectRouteAnswer =
  | {
      ok: true;
      siteId: string | null;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type WebsiteDetectCommandAnswer =
  | WebsiteDetectRouteAnswer
  | {
      found: false;
      siteCount: number;
      url: null;
    }
  | CommandFailure;
export type WebsiteDisconnectCommandAnswer =
  | WebsiteDisconnectRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteDisconnectRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      busyWith?: string | null;
    };
export type WebsiteListSitesCommandAnswer =
  | WebsiteListSitesRouteAnswer
  | {
      error: string;
      ok: false;
      sites: unknown[];
    }
  | CommandFailure;
export type WebsiteOnboardCommandAnswer =
  | WebsiteOnboardRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteOnboardRouteAnswer =
  | {
      ok: true;
      siteId: string | null;
      url: string | null;
      relationKind: string | null;
      identityWritten?: false;
      scanStarted: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type WebsiteRemoveSiteCommandAnswer =
  | WebsiteRemoveSiteRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteRemoveSiteRouteAnswer =
  | {
      ok: true;
      memoriesDeleted?: number;
      memoriesKept?: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      busyWith?: string | null;
    };
export type WebsiteScanCommandAnswer =
  | WebsiteScanRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteScanRouteAnswer =
  | {
      ok: true;
      pagesCrawled: number;
      pagesUnchanged: number;
      memoriesCarriedForward: number;
      memoriesInserted: number;
      singlePage: boolean;
      inboxCandidates?: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      busyWith?: string | null;
      nextForceAllowedAt?: number | null;
      note?: string;
    };
export type WebsiteSetAutoCommandAnswer =
  | WebsiteSetAutoRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteSetAutoRouteAnswer =
  | {
      ok: true;
      auto: boolean;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type WebsiteSetCadenceCommandAnswer =
  | WebsiteSetCadenceRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteSetCadenceRouteAnswer =
  | {
      ok: true;
      cadenceDays: number;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
      cadenceDays?: number;
    };
export type WebsiteStatusCommandAnswer =
  | WebsiteStatusRouteAnswer
  | {
      connected: false;
      lastScanAt: null;
      memoryCount: number;
      pageCount: number;
      relationOptions: unknown[];
      siteCount: number;
      sites: unknown[];
      stats: {};
      url: null;
    }
  | CommandFailure;
export type WebsiteUpdateSiteCommandAnswer =
  | WebsiteUpdateSiteRouteAnswer
  | {
      error: string;
      ok: false;
    }
  | CommandFailure;
export type WebsiteUpdateSiteRouteAnswer =
  | {
      ok: true;
    }
  | {
      ok: false;
      error: string;
      signedIn?: false;
    };
export type ZelkoProgressCommandAnswer = ProgressRouteAnswer | CommandFailure;
export type BotsAiChooseRouteAnswer = ChatModelView;
export type BotsAiDefaultsSetRouteAnswer = ChatModelView;
export type BotsAiModelsRouteAnswer = ChatModelView;
export type BotsImportFullPreviewRouteAnswer =
  | {
      ok: true;
      error: null;
      structured: boolean;
      warnings: string[];
      plan: {
        instructions: string;
        skills: {
          name: string;
          what: string;
        }[];
        memory: string[];
        routines: {
          name: string;
          understood: true;
          said_as: string;
          what: string;
          rrule: string;
          when: string;
        }[];
      };
    }
  | {
      ok: false;
      error: string;
      structured: false;
      /**
       * @maxItems 0
       */
      warnings: unknown[];
      plan: null;
    };
export type BotsImportfromPreviewRouteAnswer =
  | {
      ok: true;
      error: null;
      structured: boolean;
      warnings: string[];
      plan: {
        instructions: string;
        skills: {
          name: string;
          what: string;
        }[];
        memory: string[];
        routines: {
          name: string;
          understood: true;
          said_as: string;
          what: string;
          rrule: string;
          when: string;
        }[];
      };
    }
  | {
      ok: false;
      error: string;
      structured: false;
      /**
       * @maxItems 0
       */
      warnings: unknown[];
      plan: null;
    };
export type BotsKeyClearRouteAnswer = ModelView;
export type BotsMessagesRouteAnswer = {
  id: number;
  bot_id: string;
  role: string;
  text: string;
  run_id: string | null;
  created_at: number;
  data: {
    run_id?: string;
    for_run?: string;
    folded_into?: string;
    streaming?: boolean;
    status?: string;
    title?: string;
    steps?: {
      id: string;
      name: string;
      label?: string;
      status?: string;
      summary?: string;
    }[];
    attachments?: string[];
    context_threads?: {}[];
    from_bot?: {
      id?: string;
      name?: string;
      bot_id?: string;
      run_id?: string;
      bot_name?: string;
    };
  };
  kind?: string | null;
}[];
export type BotsModelGetRouteAnswer = ModelView;
export type BotsModelSetRouteAnswer = ModelView;
export type BotsQueueActionRouteAnswer =
  | {
      cancelled: true;
    }
  | {
      message: {
        id: number;
        bot_id: string;
        role: string;
        text: string;
        run_id: string | null;
        created_at: number;
        data: {
          run_id?: string;
          for_run?: string;
          folded_into?: string;
          streaming?: boolean;
          status?: string;
          title?: string;
          steps?: {
            id: string;
            name: string;
            label?: string;
            status?: string;
            summary?: string;
          }[];
          attachments?: string[];
          context_threads?: {}[];
          from_bot?: {
            id?: string;
            name?: string;
            bot_id?: string;
            run_id?: string;
            bot_name?: string;
          };
        };
        kind?: string | null;
      };
    }
  | {
      run: {
        id: string;
      };
    };
export type BotsRunsRouteAnswer = {
  id: string;
  bot_id: string;
  status: string;
  created_at: number;
  kind?: string;
  job_id?: string | null;
  started_at?: number | null;
  ended_at?: number | null;
  error_code?: string | null;
  error_text?: string | null;
  summary?: string | null;
  usage?: {} | null;
}[];
export type BotsServerRemoveRouteAnswer =
  | ModelView
  | {
      removed: boolean;
    };
export type BotsTeamRulesSetRouteAnswer =
  | {
      ok: true;
      rules: {} | null;
      team: string | {} | null;
      view: {};
    }
  | {
      ok: false;
      error: {
        message: string;
      };
    };

export interface Answers {
  commands: CommandAnswers;
  routes: RouteAnswers;
}
export interface CommandAnswers {
  about_me_get: AboutMeGetCommandAnswer;
  about_me_set: AboutMeSetCommandAnswer;
  about_you_edit: AboutYouEditCommandAnswer;
  about_you_list: AboutYouListCommandAnswer;
  about_you_remove: AboutYouRemoveCommandAnswer;
  add_bookmark: AddBookmarkCommandAnswer;
  add_ignore: AddIgnoreCommandAnswer;
  agent_key_issue: AgentKeyIssueCommandAnswer;
  agent_key_revoke: AgentKeyRevokeCommandAnswer;
  agent_key_rotate: AgentKeyRotateCommandAnswer;
  agent_keys_list: AgentKeysListCommandAnswer;
  ai_app_probe: AiAppProbeCommandAnswer;
  ai_app_set: AiAppSetCommandAnswer;
  ai_apps_state: AiAppsStateCommandAnswer;
  answer_fork: AnswerForkCommandAnswer;
  ask_notes: AskNotesCommandAnswer;
  audit_export: AuditExportCommandAnswer;
  audit_list: AuditListCommandAnswer;
  audit_stats: AuditStatsCommandAnswer;
  bots_call: BotsCallCommandAnswer;
  brain_download_cancel: BrainDownloadCancelCommandAnswer;
  brain_download_start: BrainDownloadStartCommandAnswer;
  brain_download_status: BrainDownloadStatusCommandAnswer;
  brain_page_read: BrainPageReadCommandAnswer;
  brain_pages_list: BrainPagesListCommandAnswer;
  brain_set: BrainSetCommandAnswer;
  brain_status: BrainStatusCommandAnswer;
  build_coverage: BuildCoverageCommandAnswer;
  build_index: BuildIndexCommandAnswer;
  build_memories: BuildMemoriesCommandAnswer;
  build_rebuild_all: BuildRebuildAllCommandAnswer;
  build_retry_failed: BuildRetryFailedCommandAnswer;
  build_scan_new: BuildScanNewCommandAnswer;
  claude_export: ClaudeExportCommandAnswer;
  claude_import_apply: ClaudeImportApplyCommandAnswer;
  claude_import_preview: ClaudeImportPreviewCommandAnswer;
  claude_import_undo: ClaudeImportUndoCommandAnswer;
  claude_mcp_list: ClaudeMcpListCommandAnswer;
  claude_mode_config: ClaudeModeConfigCommandAnswer;
  claudemode_action: ClaudemodeActionCommandAnswer;
  claudemode_inventory: ClaudemodeInventoryCommandAnswer;
  client_event_report: ClientEventReportCommandAnswer;
  client_sources_report: ClientSourcesReportCommandAnswer;
  cloud_models: CloudModelsCommandAnswer;
  cloud_status: CloudStatusCommandAnswer;
  cloud_sync_mode: CloudSyncModeCommandAnswer;
  cloud_sync_now: CloudSyncNowCommandAnswer;
  cloud_sync_status: CloudSyncStatusCommandAnswer;
  cloud_test: CloudTestCommandAnswer;
  company_brain_check_updates: CompanyBrainCheckUpdatesCommandAnswer;
  company_brain_list: CompanyBrainListCommandAnswer;
  company_brain_memories: CompanyBrainMemoriesCommandAnswer;
  company_brain_preview: CompanyBrainPreviewCommandAnswer;
  company_brain_publish: CompanyBrainPublishCommandAnswer;
  company_brain_publishable_memories: CompanyBrainPublishableMemoriesCommandAnswer;
  company_brain_subscribe: CompanyBrainSubscribeCommandAnswer;
  company_brain_unsubscribe: CompanyBrainUnsubscribeCommandAnswer;
  config_import_code: ConfigImportCodeCommandAnswer;
  config_item_sync: ConfigItemSyncCommandAnswer;
  config_item_unsync: ConfigItemUnsyncCommandAnswer;
  config_push_delete: ConfigPushDeleteCommandAnswer;
  config_push_sync: ConfigPushSyncCommandAnswer;
  config_pushes_list: ConfigPushesListCommandAnswer;
  config_team_roster: ConfigTeamRosterCommandAnswer;
  convert_list: ConvertListCommandAnswer;
  convert_pdf: ConvertPdfCommandAnswer;
  convert_status: ConvertStatusCommandAnswer;
  count_markdown: CountMarkdownCommandAnswer;
  create_entry: CreateEntryCommandAnswer;
  data_sources_scan: DataSourcesScanCommandAnswer;
  delete_agent_rule: DeleteAgentRuleCommandAnswer;
  dictation_detect: DictationDetectCommandAnswer;
  dictation_import: DictationImportCommandAnswer;
  dictation_set_auto: DictationSetAutoCommandAnswer;
  dictation_set_cadence: DictationSetCadenceCommandAnswer;
  dictation_status: DictationStatusCommandAnswer;
  discover_react: DiscoverReactCommandAnswer;
  discover_refresh: DiscoverRefreshCommandAnswer;
  discover_state: DiscoverStateCommandAnswer;
  entities_build: EntitiesBuildCommandAnswer;
  entities_extract: EntitiesExtractCommandAnswer;
  entities_list: EntitiesListCommandAnswer;
  entities_resolve: EntitiesResolveCommandAnswer;
  entity_add_relationship: EntityAddRelationshipCommandAnswer;
  entity_bundle: EntityBundleCommandAnswer;
  entity_confirm: EntityConfirmCommandAnswer;
  entity_delete: EntityDeleteCommandAnswer;
  entity_detach: EntityDetachCommandAnswer;
  entity_detail: EntityDetailCommandAnswer;
  entity_manual_add: EntityManualAddCommandAnswer;
  entity_merge: EntityMergeCommandAnswer;
  entity_merge_suggestions: EntityMergeSuggestionsCommandAnswer;
  entity_recall: EntityRecallCommandAnswer;
  entity_rename: EntityRenameCommandAnswer;
  entity_retype: EntityRetypeCommandAnswer;
  entity_set_relationship: EntitySetRelationshipCommandAnswer;
  entity_team_share_set: EntityTeamShareSetCommandAnswer;
  entity_team_shares: EntityTeamSharesCommandAnswer;
  entity_types: EntityTypesCommandAnswer;
  export_site: ExportSiteCommandAnswer;
  fda_status: FdaStatusCommandAnswer;
  file_op: FileOpCommandAnswer;
  files_status: FilesStatusCommandAnswer;
  find_duplicates: FindDuplicatesCommandAnswer;
  forget: ForgetCommandAnswer;
  forget_apply: ForgetApplyCommandAnswer;
  forget_plan: ForgetPlanCommandAnswer;
  gdrive_connect: GdriveConnectCommandAnswer;
  gdrive_disconnect: GdriveDisconnectCommandAnswer;
  gdrive_google_cancel: GdriveGoogleCancelCommandAnswer;
  gdrive_google_disconnect: GdriveGoogleDisconnectCommandAnswer;
  gdrive_google_start: GdriveGoogleStartCommandAnswer;
  gdrive_list_files: GdriveListFilesCommandAnswer;
  gdrive_pick_files: GdrivePickFilesCommandAnswer;
  gdrive_remove_folder: GdriveRemoveFolderCommandAnswer;
  gdrive_set_mode: GdriveSetModeCommandAnswer;
  gdrive_status: GdriveStatusCommandAnswer;
  gdrive_sync_now: GdriveSyncNowCommandAnswer;
  get_bookmarks: GetBookmarksCommandAnswer;
  get_ignore: GetIgnoreCommandAnswer;
  get_mcp_policy: GetMcpPolicyCommandAnswer;
  get_pack: GetPackCommandAnswer;
  gmail_check_now: GmailCheckNowCommandAnswer;
  gmail_connect: GmailConnectCommandAnswer;
  gmail_disconnect: GmailDisconnectCommandAnswer;
  gmail_imap_check_now: GmailImapCheckNowCommandAnswer;
  gmail_imap_connect: GmailImapConnectCommandAnswer;
  gmail_imap_disconnect: GmailImapDisconnectCommandAnswer;
  gmail_imap_status: GmailImapStatusCommandAnswer;
  gmail_status: GmailStatusCommandAnswer;
  ignore_cascade: IgnoreCascadeCommandAnswer;
  ignore_memory_count: IgnoreMemoryCountCommandAnswer;
  ignore_suggest: IgnoreSuggestCommandAnswer;
  inbox_list: InboxListCommandAnswer;
  inbox_resolve: InboxResolveCommandAnswer;
  invite_accept: InviteAcceptCommandAnswer;
  invite_accept_by_id: InviteAcceptByIdCommandAnswer;
  invite_create: InviteCreateCommandAnswer;
  invite_preview: InvitePreviewCommandAnswer;
  invite_reject: InviteRejectCommandAnswer;
  invites_list: InvitesListCommandAnswer;
  linkedin_connect: LinkedinConnectCommandAnswer;
  linkedin_disconnect: LinkedinDisconnectCommandAnswer;
  linkedin_import_now: LinkedinImportNowCommandAnswer;
  linkedin_set_cadence: LinkedinSetCadenceCommandAnswer;
  linkedin_status: LinkedinStatusCommandAnswer;
  linkedin_sync: LinkedinSyncCommandAnswer;
  list_agents: ListAgentsCommandAnswer;
  list_dir: ListDirCommandAnswer;
  list_memories: ListMemoriesCommandAnswer;
  list_packs: ListPacksCommandAnswer;
  lmstudio_ensure_running: LmstudioEnsureRunningCommandAnswer;
  local_models_set: LocalModelsSetCommandAnswer;
  local_models_status: LocalModelsStatusCommandAnswer;
  marketplace_list: MarketplaceListCommandAnswer;
  memories_build_control: MemoriesBuildControlCommandAnswer;
  memories_export: MemoriesExportCommandAnswer;
  memories_find_duplicates: MemoriesFindDuplicatesCommandAnswer;
  memories_merge: MemoriesMergeCommandAnswer;
  memory_aid_stats: MemoryAidStatsCommandAnswer;
  memory_graph: MemoryGraphCommandAnswer;
  memory_scope: MemoryScopeCommandAnswer;
  memory_stats: MemoryStatsCommandAnswer;
  multidevice_choose: MultideviceChooseCommandAnswer;
  multidevice_reset: MultideviceResetCommandAnswer;
  multidevice_status: MultideviceStatusCommandAnswer;
  murmio_connect: MurmioConnectCommandAnswer;
  murmio_detect: MurmioDetectCommandAnswer;
  murmio_disconnect: MurmioDisconnectCommandAnswer;
  murmio_status: MurmioStatusCommandAnswer;
  murmio_sync: MurmioSyncCommandAnswer;
  note_enhance: NoteEnhanceCommandAnswer;
  notes_scan_dismiss: NotesScanDismissCommandAnswer;
  notes_scan_folders: NotesScanFoldersCommandAnswer;
  notion_connect: NotionConnectCommandAnswer;
  notion_detect: NotionDetectCommandAnswer;
  notion_disconnect: NotionDisconnectCommandAnswer;
  notion_status: NotionStatusCommandAnswer;
  notion_sync: NotionSyncCommandAnswer;
  ollama_diagnose: OllamaDiagnoseCommandAnswer;
  ollama_ensure_running: OllamaEnsureRunningCommandAnswer;
  ollama_get_host: OllamaGetHostCommandAnswer;
  ollama_set_host: OllamaSetHostCommandAnswer;
  onboarding_stage_set: OnboardingStageSetCommandAnswer;
  open_settings_pane: OpenSettingsPaneCommandAnswer;
  openaimode_apply_bridge: OpenaimodeApplyBridgeCommandAnswer;
  openaimode_inventory: OpenaimodeInventoryCommandAnswer;
  openclaw_set: OpenclawSetCommandAnswer;
  openclaw_state: OpenclawStateCommandAnswer;
  openclaw_windows_connect_finish: OpenclawWindowsConnectFinishCommandAnswer;
  openclaw_windows_connect_start: OpenclawWindowsConnectStartCommandAnswer;
  openrouter_test: OpenrouterTestCommandAnswer;
  pack_add_memories: PackAddMemoriesCommandAnswer;
  pack_by_code: PackByCodeCommandAnswer;
  pack_install_file: PackInstallFileCommandAnswer;
  permissions_status: PermissionsStatusCommandAnswer;
  preview_open: PreviewOpenCommandAnswer;
  preview_save_as: PreviewSaveAsCommandAnswer;
  preview_stat: PreviewStatCommandAnswer;
  preview_thumb: PreviewThumbCommandAnswer;
  read_file: ReadFileCommandAnswer;
  reembed_start: ReembedStartCommandAnswer;
  reembed_status: ReembedStatusCommandAnswer;
  reextract_status: ReextractStatusCommandAnswer;
  related_notes: RelatedNotesCommandAnswer;
  remember: RememberCommandAnswer;
  remove_bookmark: RemoveBookmarkCommandAnswer;
  remove_ignore: RemoveIgnoreCommandAnswer;
  reveal_path: RevealPathCommandAnswer;
  roots: RootsCommandAnswer;
  search_notes: SearchNotesCommandAnswer;
  search_semantic: SearchSemanticCommandAnswer;
  set_agent: SetAgentCommandAnswer;
  set_agent_rule_enabled: SetAgentRuleEnabledCommandAnswer;
  set_agent_rules: SetAgentRulesCommandAnswer;
  set_mcp_policy: SetMcpPolicyCommandAnswer;
  share_link_create: ShareLinkCreateCommandAnswer;
  source_states: SourceStatesCommandAnswer;
  spine_current: SpineCurrentCommandAnswer;
  spine_fly: SpineFlyCommandAnswer;
  spine_fly_size: SpineFlySizeCommandAnswer;
  spine_open_main: SpineOpenMainCommandAnswer;
  spine_rail_size: SpineRailSizeCommandAnswer;
  spine_room: SpineRoomCommandAnswer;
  spine_set: SpineSetCommandAnswer;
  start_home_index: StartHomeIndexCommandAnswer;
  stt_token: SttTokenCommandAnswer;
  support_chat: SupportChatCommandAnswer;
  support_chat_escalate: SupportChatEscalateCommandAnswer;
  support_chat_status: SupportChatStatusCommandAnswer;
  support_submit: SupportSubmitCommandAnswer;
  take_auth_callback_url: TakeAuthCallbackUrlCommandAnswer;
  take_import_code: TakeImportCodeCommandAnswer;
  take_invite_code: TakeInviteCodeCommandAnswer;
  take_openclaw_callback: TakeOpenclawCallbackCommandAnswer;
  team_audit_sync: TeamAuditSyncCommandAnswer;
  team_auth0_login: TeamAuth0LoginCommandAnswer;
  team_brain_buckets: TeamBrainBucketsCommandAnswer;
  team_brain_share: TeamBrainShareCommandAnswer;
  team_brain_status: TeamBrainStatusCommandAnswer;
  team_brain_summary: TeamBrainSummaryCommandAnswer;
  team_create: TeamCreateCommandAnswer;
  team_delete: TeamDeleteCommandAnswer;
  team_entity_candidates: TeamEntityCandidatesCommandAnswer;
  team_invite_cancel: TeamInviteCancelCommandAnswer;
  team_invites_list: TeamInvitesListCommandAnswer;
  team_join_info: TeamJoinInfoCommandAnswer;
  team_join_rotate: TeamJoinRotateCommandAnswer;
  team_leave: TeamLeaveCommandAnswer;
  team_login: TeamLoginCommandAnswer;
  team_logout: TeamLogoutCommandAnswer;
  team_member_promote: TeamMemberPromoteCommandAnswer;
  team_member_remove: TeamMemberRemoveCommandAnswer;
  team_password_change: TeamPasswordChangeCommandAnswer;
  team_password_reset_finish: TeamPasswordResetFinishCommandAnswer;
  team_password_reset_start: TeamPasswordResetStartCommandAnswer;
  team_rename: TeamRenameCommandAnswer;
  team_resend_code: TeamResendCodeCommandAnswer;
  team_server_get: TeamServerGetCommandAnswer;
  team_server_set: TeamServerSetCommandAnswer;
  team_session: TeamSessionCommandAnswer;
  team_set_active: TeamSetActiveCommandAnswer;
  team_signup: TeamSignupCommandAnswer;
  team_skill_candidates: TeamSkillCandidatesCommandAnswer;
  team_start: TeamStartCommandAnswer;
  team_sync_mode_set: TeamSyncModeSetCommandAnswer;
  team_verify_email: TeamVerifyEmailCommandAnswer;
  teams_list: TeamsListCommandAnswer;
  unignore_reprocess: UnignoreReprocessCommandAnswer;
  user_profile_build_from_linkedin: UserProfileBuildFromLinkedinCommandAnswer;
  user_profile_get: UserProfileGetCommandAnswer;
  user_profile_set: UserProfileSetCommandAnswer;
  website_change_relation: WebsiteChangeRelationCommandAnswer;
  website_connect: WebsiteConnectCommandAnswer;
  website_detect: WebsiteDetectCommandAnswer;
  website_disconnect: WebsiteDisconnectCommandAnswer;
  website_list_sites: WebsiteListSitesCommandAnswer;
  website_onboard: WebsiteOnboardCommandAnswer;
  website_remove_site: WebsiteRemoveSiteCommandAnswer;
  website_scan: WebsiteScanCommandAnswer;
  website_set_auto: WebsiteSetAutoCommandAnswer;
  website_set_cadence: WebsiteSetCadenceCommandAnswer;
  website_status: WebsiteStatusCommandAnswer;
  website_update_site: WebsiteUpdateSiteCommandAnswer;
  write_file: WriteFileCommandAnswer;
  zelko_progress: ZelkoProgressCommandAnswer;
  zelko_up: ZelkoUpCommandAnswer;
}
export interface CommandFailure {
  error: string;
  unavailable: true;
}
export interface AboutYouEditRouteAnswer {
  ok: boolean;
  error?: string;
  id?: number;
  fact?: string;
}
export interface AboutYouListRouteAnswer {
  facts: {
    id: number;
    fact: string;
    kind: string | null;
  }[];
  confirmed?: {
    key: string;
    label: string;
    section: string;
    value: string;
  }[];
}
export interface AboutYouRemoveRouteAnswer {
  ok: boolean;
  error?: string;
  id?: number;
  fact?: string;
}
export interface AddBookmarkCommandAnswer {
  bookmarks: unknown[];
}
export interface AddIgnoreCommandAnswer {
  aiSuggested: string[];
  files: string[];
  folders: string[];
  globs: string[];
}
export interface AgentKeyIssueRouteAnswer {
  client?: null | string;
  error?: string;
  id?: string;
  name?: string;
  ok: boolean;
  secret?: string;
}
export interface AgentKeyRevokeRouteAnswer {
  alreadyRevoked?: boolean;
  confirmed?: boolean;
  error?: string;
  ok: boolean;
}
export interface AgentKeyRotateRouteAnswer {
  client?: string;
  error?: string;
  id?: string;
  name?: string;
  ok: boolean;
  secret?: string;
}
export interface AgentKeysListRouteAnswer {
  keys: {
    client: string | null;
    createdAt: number;
    id: string;
    lastUsedAt: null | number;
    name: string;
    status: string;
  }[];
}
export interface AiAppProbeRouteAnswer {
  error?: string;
  ok: boolean;
  serverName: string;
  toolCount: number;
  tools: string[];
}
export interface AiAppsStateRouteAnswer {
  apps: {
    canConnect: boolean;
    canDisconnect: boolean;
    configParseError?: boolean;
    connectMode?: string;
    connected: boolean;
    detail: null | string;
    detected: boolean;
    diagnostics: unknown[];
    id: string;
    installed: boolean;
    kind: string;
    name: string;
    needsRestart: boolean;
    scope: string | null;
    status: string;
  }[];
  serverName: string;
  totals: {
    actionable: number;
    connected: number;
    installed: number;
    total: number;
  };
}
export interface AnswerForkCommandAnswer {
  pack: PackView | StoredPack;
}
export interface PackView {
  id: string;
  name: string;
  by: string;
  desc: string;
  niches: string[];
  total: number;
  added: number;
  fork:
    | {
        q: "";
        a: "";
        b: "";
        unlocks: 0;
        answered: null;
      }
    | {
        q: string;
        a: string;
        b: string;
        aid: string | null;
        bid: string | null;
        fid: string;
        unlocks: number;
        answered: "a" | "b" | null;
      };
  memories: {
    id: string;
    kind: string;
    text: string;
    entities: string[];
    added: boolean;
    file: string | null;
  }[];
  files: number;
  file:
    | {
        name: "";
        installed: false;
      }
    | {
        id: string;
        name: string;
        installed: boolean;
        where: string | null;
      };
}
export interface StoredPack {
  id?: string;
  name?: string;
  by?: string;
  desc?: string;
  niches?: string[];
  total?: number;
  added?: number;
  fork?: {
    q?: string;
    a?: string | null;
    b?: string | null;
    aid?: string | null;
    bid?: string | null;
    fid?: string;
    unlocks?: number;
    answered?: string | null;
    queued?: true;
    memA?: string;
    memB?: string;
  };
  memories?: {
    id?: string;
    kind?: string;
    text?: string;
    entities?: string[];
    added?: boolean;
    file?: string | null;
  }[];
  files?: number;
  file?: {
    id?: string;
    name?: string;
    installed?: boolean;
    where?: string | null;
  };
}
export interface AskRouteAnswer {
  answer: string;
  empty: boolean;
  model?: string;
  sources: {
    path: string;
    title: string;
  }[];
  unavailable?: boolean;
}
export interface AuditListRouteAnswer {
  events: {
    id: number;
    ts: number;
    action: string;
    category: string;
    severity: string;
    result: string;
    actorType: string;
    actorName: string;
    targetType: string | null;
    targetLabel: string | null;
    source: string;
    detail: {} | string | null;
  }[];
  total: number;
}
export interface AuditStatsRouteAnswer {
  total: number;
  byCategory: {
    [k: string]: number;
  };
  bySeverity: {
    [k: string]: number;
  };
}
export interface BrainDownloadCancelRouteAnswer {
  completed: number;
  percent: number;
  state: string;
  status: string;
  total: number;
}
export interface BrainDownloadStartRouteAnswer {
  completed: number;
  model?: string;
  ollamaInstalled?: boolean;
  percent: number;
  state: string;
  status: string;
  total: number;
}
export interface BrainDownloadStatusRouteAnswer {
  completed: number;
  model?: string;
  percent: number;
  state: string;
  status: string;
  total: number;
}
export interface BrainPageReadRouteAnswer {
  content?: string;
  error?: string;
  generatedAt?: number;
  ok: boolean;
  relPath?: string;
}
export interface BrainPagesListRouteAnswer {
  dir: string;
  generatedAt: number | null;
  pages: {
    relPath: string;
    type: string;
  }[];
  ready: boolean;
}
export interface BuildCoverageRouteAnswer {
  coverage: {
    done: number;
    failures: {
      failed: number;
      transientFailed: number;
    };
    memoriesActive: number;
    pending: number;
    total: number;
  };
  engine: {
    mode: string;
    reason: string | null;
    usable: boolean;
  };
  worker: {
    added: number;
    currentFile: null | string;
    done: number;
    engineWait: {
      until?: number;
    } | null;
    error: string | null;
    phase: string;
    snoozedUntil: number | null;
    total: number;
  };
}
export interface BuildIndexCommandAnswer {
  root: string;
  count: number;
  capped: boolean;
  files: {
    path: string;
    base: string;
    name: string;
    title: string;
    dir: string;
    rel: string;
    tags: string[];
    size: number;
    mtime: number | null;
  }[];
  tags: {
    tag: string;
    count: number;
  }[];
  backlinks: {
    [k: string]: {
      path: string;
      title: string;
      base: string;
    }[];
  };
}
export interface MemoriesBuildRouteAnswer {
  ok: boolean;
  root: string;
  running: boolean;
  started: boolean;
}
export interface BuildRebuildAllRouteAnswer {
  ok: boolean;
  started: boolean;
  running: boolean;
  root: string;
}
export interface BuildRetryFailedRouteAnswer {
  requeued: number;
  status: {};
}
export interface BuildScanNewRouteAnswer {
  ok: boolean;
  pending: number;
  running: boolean;
}
export interface ClaudeExportRouteAnswer {
  count: number;
  mcpCount: number;
  ok: boolean;
  secretsLeftOut: number;
  zipPath: string;
  heldBack?: {
    rel: string;
    categories: string[];
  }[];
}
export interface ClaudeImportApplyRouteAnswer {
  backedUp: number;
  backupDir?: string;
  mcpMerged: number;
  ok: boolean;
  placed: number;
  skipped: number;
}
export interface ClaudeImportPreviewRouteAnswer {
  files: {
    name: string;
    ns: string;
    rel: string;
    status: string;
    type: string;
  }[];
  mcp: {
    args: string[];
    command: string | null;
    key: string;
    name: string;
    secretsLeftOut: string[];
    status: string;
    target: string;
    url: string | null;
  }[];
  ok: boolean;
  summary: {
    differs: number;
    identical: number;
    mcpDiffers: number;
    mcpMissing: number;
    missing: number;
  };
}
export interface ClaudeImportUndoRouteAnswer {
  ok: boolean;
  restored: number;
}
export interface ClaudeMcpListRouteAnswer {
  servers: {
    key: string;
    name: string;
    scope: string;
    command?: string;
    url?: string;
  }[];
}
export interface ClaudemodePinRouteAnswer {
  ok: boolean;
}
export interface ClaudemodeDismissRouteAnswer {
  ok: boolean;
}
export interface ClaudemodeShadowDiffRouteAnswer {
  ok: boolean;
  error?: string;
  diff?: {
    diffs: {
      path: string;
      unreadable: boolean;
      removed: string[];
      added: string[];
      truncated: boolean;
    }[];
  };
}
export interface ClaudemodeDriftDiffRouteAnswer {
  ok: boolean;
  error?: string;
  diff?: {
    diffs: {
      path: string;
      unreadable: boolean;
      removed: string[];
      added: string[];
      truncated: boolean;
    }[];
  };
}
export interface ClaudemodePluginSetRouteAnswer {
  names: string[];
  ok: boolean;
}
export interface ClaudemodeInventoryRouteAnswer {
  error?: string;
  actions?: unknown[];
  agentsLastUsed?: {
    [k: string]: number | boolean;
  };
  artifactList: {
    alwaysLoaded?: boolean;
    broken: string[];
    descTokensEst?: number;
    description?: string;
    id: string;
    mtime?: number;
    name: string;
    path: string;
    scope: string;
    tokensEst?: number;
    type: string;
  }[];
  artifacts: {
    broken: number;
    byType: {
      agent?: number;
      "claude-md"?: number;
      command?: number;
      "mcp-config"?: number;
      skill?: number;
    };
    total: number;
  };
  cost?: {
    claudeMd: number;
    plugins: number;
    total: number;
    yourItems: number;
  };
  enabled: boolean;
  findings: {
    artifacts: {
      alwaysLoaded?: boolean;
      broken: string[];
      descTokensEst?: number;
      description?: string;
      id: string;
      identical?: null | boolean;
      isWinner?: boolean;
      mtime?: number;
      name: string;
      path: string;
      scope: string;
      tokensEst?: number;
      type: string;
    }[];
    detail: string;
    key: string;
    kind: string;
    severity: string;
    summary: string;
  }[];
  limits?: {
    artifactsShown: number;
    artifactsTotal: number;
    artifactsTruncated: boolean;
    driftTruncated: boolean;
    findingsShown: number;
    findingsTotal: number;
    findingsTruncated: boolean;
    symlinksSkipped: number;
  };
  ok?: boolean;
  plugins?: {
    canToggle: boolean;
    counts: {
      agent: number;
      command: number;
      mcp: number;
      skill: number;
    };
    descTokensEst: number;
    detectable: boolean;
    enabled: boolean;
    hasHooks: boolean;
    hasLsp: boolean;
    isNew: boolean;
    lastUsed?: number;
    key: string;
    marketplace: string | null;
    name: string;
    unused: boolean;
  }[];
  usage?: {
    ready: boolean;
    windowDays: number;
  };
}
export interface ClientEventReportRouteAnswer {
  ok: true;
}
export interface ClientSourcesReportRouteAnswer {
  ok: true;
}
export interface CloudModelsRouteAnswer {
  chat: {
    id: string;
    name: string;
  }[];
  embed: {
    id: string;
    name: string;
  }[];
}
export interface CloudStatusRouteAnswer {
  aiMode: AiMode;
  cloudEmbedModel: string | null;
  cloudModel: string | null;
  cloudProvider: string;
  hasAnthropicKey: boolean;
  hasKey: boolean;
  hasOpenaiKey: boolean;
  hasOpenrouterKey: boolean;
  keyHint: string | null;
  keyStore: string | null;
}
export interface CloudSlashStatusRouteAnswer {
  mode: "cloud" | "local";
  authed: boolean;
  syncEnabled: boolean;
  lastSyncAt: number | null;
  lastError: string | null;
  cloudCounts: {
    memories: number;
  } | null;
  localCounts: {
    memories: number;
  };
  baseUrl?: string | null;
  running: boolean;
}
export interface CloudTestRouteAnswer {
  error?: string;
  ok: boolean;
}
export interface CompanyBrainMemoriesRouteAnswer {
  ok: true;
  memories: {
    id: number;
    text: string;
    kind: string;
    url: string;
    brain: string;
  }[];
}
export interface CompanyBrainPublishableMemoriesRouteAnswer {
  ok: true;
  memories: {
    id: number;
    text: string;
    kind: string;
    createdAt?: number;
  }[];
}
export interface ConvertListRouteAnswer {
  pdfs: {
    converted: boolean;
    name: string;
    path: string;
  }[];
}
export interface ConvertPdfRouteAnswer {
  pages?: number;
  skipped: boolean;
  target: string;
}
export interface ConvertStatusRouteAnswer {
  available: boolean;
  tools: string[];
}
export interface CreateEntryCommandAnswer {
  path: string;
  type: "file" | "folder";
  name: string;
  ok: true;
}
export interface DictationDetectRouteAnswer {
  wisprflow: {
    label: string;
    found: boolean;
    noteCount: number;
  };
  willow: {
    label: string;
    found: boolean;
    noteCount: number;
  };
}
export interface DictationStatusRouteAnswer {
  auto: boolean;
  cadenceDays: number;
  lastSyncAt: number | null;
  nextDueAt: number | null;
  sources: {
    wisprflow: {
      label: string;
      found: boolean;
      noteCount: number;
      processedCount: number;
      memoryCount: number;
      stats: {
        memoriesInserted: number;
        inboxCandidates?: number;
      };
    };
    willow: {
      label: string;
      found: boolean;
      noteCount: number;
      processedCount: number;
      memoryCount: number;
      stats: {
        memoriesInserted: number;
        inboxCandidates?: number;
      };
    };
  };
  syncing: boolean;
}
export interface DiscoverySuggestion {
  id: string;
  memAgree: string;
  memDisagree: string;
  statement: string;
  topic: string;
}
export interface DiscoverRefreshRouteAnswer {
  niches: string[];
  suggestions: DiscoverySuggestion[];
  summary: string;
}
export interface EntitiesBuildRouteAnswer {
  brainDir: string;
  brainPages: number;
  entities: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  }[];
  ok: boolean;
  promoted: number;
  summary: {
    created: number;
    promoted: number;
    relationships: number;
    total: number;
  };
  total: number;
}
export interface EntitiesExtractRouteAnswer {
  brainDir: string;
  brainPages: number;
  ok: boolean;
  summary: {
    entitiesTyped: number;
    mergeSuggestions: number;
    relationships: number;
  };
}
export interface EntitiesListRouteAnswer {
  entities: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  }[];
  pendingReview: number;
  ready: boolean;
  reviewCount: number;
  sourceNoteCount: number;
  total: number;
  types: {
    count: number;
    label: string;
    type: string;
  }[];
}
export interface EntitiesResolveRouteAnswer {
  ambiguous: boolean;
  best: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    score: number;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  candidates: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    score: number;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  }[];
}
export interface EntityAddRelationshipRouteAnswer {
  ok: boolean;
  relId: number;
}
export interface EntityBundleRouteAnswer {
  bundle: {
    entity: {
      autoResolved: boolean;
      canonicalKey: string;
      confidence: number;
      displayName: string;
      id: number;
      inferred: boolean;
      memoryCount: number;
      mentionCount: number;
      name: string;
      noteCount: number;
      origin: string;
      status: string;
      type: string;
      updatedAt: number;
      userConfirmed: boolean;
    };
    neighbors: {
      canonicalKey: string;
      direction: string;
      displayName: string;
      id: number;
      relId: number;
      relation: string;
      state: string;
    }[];
    relationships: {
      from: {
        canonicalKey: string;
        displayName: string;
        id: number;
      };
      id: number;
      origin: string;
      relation: string;
      state: string;
      to: {
        canonicalKey: string;
        displayName: string;
        id: number;
      };
      userState: string;
    }[];
    scope: {
      canonicalKey: string;
      direction: string;
      displayName: string;
      id: number;
    }[];
  };
  ready: boolean;
}
export interface EntityDeleteRouteAnswer {
  canonicalKey: string;
  id: number;
  ok: boolean;
}
export interface EntityDetachRouteAnswer {
  canonicalKey: string;
  entity: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  id: number;
  ok: boolean;
}
export interface EntityDetailRouteAnswer {
  entity: {
    aliases: {
      alias: string;
      normAlias: string;
    }[];
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    confidencePhrase: string;
    displayName: string;
    firstSeenPath: string | null;
    firstSeenTitle: string | null;
    id: number;
    inferred: boolean;
    memories: {
      confidence?: number;
      createdAt: number;
      entities: string[];
      fact: string;
      id: number;
      importance?: number;
      kind: string;
      noteDate?: string;
      noteDateSource?: string;
      sourcePath: string;
      sourceTitle: string;
      status: string;
      text: string;
      updatedAt: number;
    }[];
    memoryCount: number;
    mentionCount: number;
    name: string;
    neighbors: {
      canonicalKey: string;
      direction: string;
      displayName: string;
      id: number;
      relId: number;
      relation: string;
      state: string;
    }[];
    noteCount: number;
    notes: {
      mentionCount: number;
      sourcePath: string;
      title: string;
    }[];
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  } | null;
  ready: boolean;
}
export interface EntityManualAddRouteAnswer {
  canonicalKey?: string;
  entity?: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  error?: string;
  id?: number;
  linked?: number;
  ok: boolean;
}
export interface EntityMergeRouteAnswer {
  canonicalKey: string;
  entity: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  id: number;
  mergedId: number;
  ok: boolean;
}
export interface EntityMergeSuggestionsRouteAnswer {
  suggestions: {
    loserId: number;
    loserKey: string;
    loserName: string;
    reason: string;
    score: number;
    survivorId: number;
    survivorKey: string;
    survivorName: string;
  }[];
}
export interface EntityRecallRouteAnswer {
  entity: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  } | null;
  scope: {
    canonicalKey: string;
    direction: string;
    displayName: string;
    id: number;
  }[];
  memories: {}[];
  notes: unknown[];
}
export interface EntityRenameRouteAnswer {
  canonicalKey?: string;
  entity?: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  error?: string;
  id?: number;
  ok: boolean;
}
export interface EntityRetypeRouteAnswer {
  canonicalKey?: string;
  entity?: {
    autoResolved: boolean;
    canonicalKey: string;
    confidence: number;
    displayName: string;
    id: number;
    inferred: boolean;
    memoryCount: number;
    mentionCount: number;
    name: string;
    noteCount: number;
    origin: string;
    status: string;
    type: string;
    updatedAt: number;
    userConfirmed: boolean;
  };
  error?: string;
  id?: number;
  ok: boolean;
}
export interface EntitySetRelationshipRouteAnswer {
  ok: boolean;
  relId: number;
  state: string;
}
export interface EntityTypesRouteAnswer {
  types: {
    type: string;
    label: string;
    count: number;
  }[];
}
export interface ExportSiteRouteAnswer {
  index: string;
  ok: boolean;
  out: string;
  pages: number;
}
export interface FdaStatusCommandAnswer {
  platform: "other";
  fullDiskAccess: true;
}
export interface FileOpCommandAnswer {
  path: string;
  name: string | null;
  ok: true;
}
export interface FilesStatusRouteAnswer {
  ok: boolean;
  root: string;
  filesIndexed: number;
  filesWithMemories: number;
  filesPending: number;
  memories: number;
  lastMemoryAt: number | null;
}
export interface DedupRouteAnswer {
  clusters: {
    notes: {
      path: string;
      rel: string;
      size: number;
      title: string;
    }[];
    reason: string;
    similarity: number;
  }[];
}
export interface MemoriesForgetRouteAnswer {
  forgotten: number;
}
export interface ForgetApplyRouteAnswer {
  applied: boolean;
  deleted: boolean;
  deletedCount: number;
  filesChanged: number;
  snapshots: string[];
  updated: boolean;
  updatedCount: number;
}
export interface ForgetPlanRouteAnswer {
  count: number;
  files: {
    action: string;
    lines: {
      line: number;
      text: string;
    }[];
    occurrences: number;
    path: string;
    title: string;
  }[];
  memories: {
    action: string;
    confidence?: number;
    createdAt: number;
    entities: string[];
    fact: string;
    id: number;
    importance?: number;
    kind: string;
    noteDate?: string;
    noteDateSource?: string;
    sourcePath: string;
    sourceTitle: string;
    status: string;
    text: string;
    updatedAt: number;
  }[];
  mode: string;
  topic: string;
}
export interface GdriveStatusRouteAnswer {
  connected: boolean;
  available: boolean;
  mode: string;
  folders: {
    path: string;
    account: string | null;
    custom: boolean;
    present: boolean;
  }[];
  fileCount: number;
  processedCount: number;
  nativeDocCount: number;
  memoryCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    inboxCandidates?: number;
  };
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
  firstReadLimit: number;
  firstRead: {
    skipped: number;
  };
  pickedCount: number;
  pickedReadCount: number;
  aiUnavailable?: boolean;
  privateUnavailableAt?: number | null;
  lastError: string | null;
  lastScan: {
    tooLarge: number;
    unreadable: number;
  };
  duplicateCount: number;
  google: {
    configured: boolean;
    connected: boolean;
    signingIn: boolean;
    email: string | null;
    lastError: string | null;
  };
}
export interface GetIgnoreCommandAnswer {
  aiSuggested: string[];
  files: string[];
  folders: string[];
  globs: string[];
}
export interface GetPackCommandAnswer {
  pack: PackView | StoredPack;
}
export interface GmailImapStatusRouteAnswer {
  mode: string;
  connected: boolean;
  email: string | null;
  queued: number;
  backfillDays: number;
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
  waitingBlocked: boolean;
  needsUser: boolean;
  lastError: string | null;
  processedCount: number;
  memoryCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    sentRead?: number;
    inboxCandidates?: number;
  };
  forwardingConnected: boolean;
  appPasswordsUrl: string;
  twoStepUrl: string;
}
export interface GmailStatusRouteAnswer {
  connected: boolean;
  signedIn: boolean;
  address: string | null;
  forwardingActive: boolean;
  confirmation: null | {
    code: string;
    link: string;
    gmailAddress: string | null;
    receivedAt?: number | null;
  };
  connectedAt: number | null;
  gmailAddress: string | null;
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
  processedCount: number;
  memoryCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    inboxCandidates?: number;
  };
  otherDevice: boolean;
  inboundEnabled: boolean;
  policyBlocked: boolean;
  pendingOnServer: number;
  retentionDays: number;
  forwardingSettingsUrl: string;
}
export interface IgnoreCascadeRouteAnswer {
  ignore: {
    aiSuggested: unknown[];
    files: string[];
    folders: string[];
    globs: string[];
  };
  indexRemoved: number;
  kind: string;
  memoriesRemoved: number;
  ok: boolean;
  path: string;
  removedMemories: boolean;
}
export interface IgnoreMemoryCountRouteAnswer {
  files: number;
  kind: string;
  memories: number;
  path: string;
}
export interface IgnoreSuggestRouteAnswer {
  ignore: {
    aiSuggested: unknown[];
    files: unknown[];
    folders: unknown[];
    globs: unknown[];
  };
  suggested: {
    kind: string;
    path: string;
    reason: string;
  }[];
}
export interface InboxListRouteAnswer {
  approvals: {
    detail: string;
    entity?: {
      autoResolved: boolean;
      canonicalKey: string;
      confidence: number;
      displayName: string;
      id: number;
      inferred: boolean;
      memoryCount: number;
      mentionCount: number;
      name: string;
      noteCount: number;
      origin: string;
      status: string;
      type: string;
      updatedAt: number;
      userConfirmed: boolean;
    };
    id: string;
    kind: string;
    payload?: {
      a: string;
      b: string;
      kind: string;
      loserId: number;
      loserKey: string;
      loserName: string;
      reason: string;
      score: number;
      survivorId: number;
      survivorKey: string;
      survivorName: string;
    };
    source?: string;
    title?: string;
  }[];
  counts: {
    approvals: number;
    questions: number;
    total: number;
  };
  items: {
    detail?: string;
    entity?: {
      autoResolved: boolean;
      canonicalKey: string;
      confidence: number;
      displayName: string;
      id: number;
      inferred: boolean;
      memoryCount: number;
      mentionCount: number;
      name: string;
      noteCount: number;
      origin: string;
      status: string;
      type: string;
      updatedAt: number;
      userConfirmed: boolean;
    };
    id: string;
    kind: string;
    payload?: {
      a?: string;
      b?: string;
      key?: string;
      kind: string;
      loserId?: number;
      loserKey?: string;
      loserName?: string;
      reason?: string;
      score?: number;
      survivorId?: number;
      survivorKey?: string;
      survivorName?: string;
    };
    source?: string;
    title?: string;
  }[];
  questions: {
    id: string;
    kind: string;
    payload: {
      key: string;
      kind: string;
    };
    source: string;
  }[];
}
export interface InboxResolveRouteAnswer {
  approvals: {
    detail: string;
    entity?: {
      autoResolved: boolean;
      canonicalKey: string;
      confidence: number;
      displayName: string;
      id: number;
      inferred: boolean;
      memoryCount: number;
      mentionCount: number;
      name: string;
      noteCount: number;
      origin: string;
      status: string;
      type: string;
      updatedAt: number;
      userConfirmed: boolean;
    };
    id: string;
    kind: string;
    payload?: {
      a: string;
      b: string;
      kind: string;
      loserId: number;
      loserKey: string;
      loserName: string;
      reason: string;
      score: number;
      survivorId: number;
      survivorKey: string;
      survivorName: string;
    };
    source?: string;
    title?: string;
  }[];
  counts: {
    approvals: number;
    questions: number;
    total: number;
  };
  items: {
    detail?: string;
    entity?: {
      autoResolved: boolean;
      canonicalKey: string;
      confidence: number;
      displayName: string;
      id: number;
      inferred: boolean;
      memoryCount: number;
      mentionCount: number;
      name: string;
      noteCount: number;
      origin: string;
      status: string;
      type: string;
      updatedAt: number;
      userConfirmed: boolean;
    };
    id: string;
    kind: string;
    payload?: {
      a?: string;
      b?: string;
      key?: string;
      kind: string;
      loserId?: number;
      loserKey?: string;
      loserName?: string;
      reason?: string;
      score?: number;
      survivorId?: number;
      survivorKey?: string;
      survivorName?: string;
    };
    source?: string;
    title?: string;
  }[];
  questions: {
    id: string;
    kind: string;
    payload: {
      key: string;
      kind: string;
    };
    source: string;
  }[];
}
export interface LinkedinStatusRouteAnswer {
  connected: boolean;
  username: string | null;
  ready: boolean;
  processedCount: number;
  memoryCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    inboxCandidates?: number;
  };
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
  cadenceDays: number;
  lastError: string | null;
}
export interface ListDirCommandAnswer {
  path: string;
  name: string;
  parent: string | null;
  folders: {
    name: string;
    path: string;
    count: number;
    ignored?: true;
  }[];
  files: {
    name: string;
    path: string;
    size: number;
    mtime: number;
    ignored?: true;
  }[];
  pdfs: {
    name: string;
    path: string;
    size: number;
    mtime: number;
    converted: boolean;
  }[];
}
export interface Items {
  confidence?: number;
  createdAt: number;
  entities: string[];
  fact: string;
  id: number;
  importance?: number;
  kind: string;
  noteDate?: string;
  noteDateSource?: string;
  score?: number;
  sourcePath: string;
  sourceTitle: string;
  status: string;
  supersededBy?: number;
  text: string;
  updatedAt: number;
}
export interface LmstudioEnsureRunningRouteAnswer {
  installed: boolean;
  running: boolean;
}
export interface LocalModelsSetRouteAnswer {
  effective: {
    chatModel: null | string;
    chatProvider: string | null;
    embedModel: null | string;
  };
  lmstudio: {
    host: string;
    install: {
      installed: boolean;
    };
    models: {
      family: string | null;
      name: string;
      parameterSize: string | null;
      source: string;
    }[];
    running: boolean;
  };
  ollama: {
    configured: null | string;
    diagnosis?: {
      host: string;
      message: string;
      status: string;
    };
    host: string;
    install: {
      installed: boolean;
    };
    models: {
      family: string;
      name: string;
      parameterSize: string;
      source: string;
    }[];
    running: boolean;
  };
  settings: {
    aiMode: AiMode;
    chatModel: null | string;
    chatProvider: string | null;
    cloudEmbedModel: string | null;
    cloudModel: string | null;
    cloudProvider: string;
    embedModel: null | string;
    engineChosen: boolean;
    lmstudioHost: string;
    subscriptionEngine: string | null;
  };
}
export interface LocalModelsStatusRouteAnswer {
  effective: {
    chatModel: string | null;
    chatProvider: string | null;
    embedModel: string | null;
  };
  lmstudio: {
    host: string;
    install: {
      installed: boolean;
    };
    models: {
      family: string | null;
      name: string;
      parameterSize: string | null;
      source: string;
    }[];
    running: boolean;
  };
  ollama: {
    configured: string | null;
    diagnosis?: {
      host: string;
      message: string;
      status: string;
    };
    host: string;
    install: {
      installed: boolean;
    };
    models: unknown[];
    running: boolean;
  };
  settings: {
    aiMode: AiMode;
    chatModel: string | null;
    chatProvider: string | null;
    cloudEmbedModel: string | null;
    cloudModel: string | null;
    cloudProvider: string;
    embedModel: string | null;
    engineChosen: boolean;
    lmstudioHost: string;
    subscriptionEngine: string | null;
  };
}
export interface MarketplaceListRouteAnswer {
  packs: {
    category: string;
    code: string;
    creator: {
      handle: string;
      name: string;
    };
    description: string;
    installCount: number;
    itemCount: number;
    name: string;
    tags: string[];
  }[];
}
export interface MemoriesBuildPauseRouteAnswer {
  approvalMode: string;
  status: {
    added: number;
    currentFile: string | null;
    done: number;
    engineWait: {
      until?: number;
    } | null;
    error: string | null;
    phase: string;
    snoozedUntil: number | null;
    total: number;
  };
}
export interface MemoriesBuildResumeRouteAnswer {
  approvalMode: string;
  status: {
    added: number;
    currentFile: string | null;
    done: number;
    engineWait: {
      until?: number;
    } | null;
    error: string | null;
    phase: string;
    snoozedUntil: number | null;
    total: number;
  };
}
export interface MemoriesBuildCancelRouteAnswer {
  ok: true;
  status: {};
  approvalMode: string;
}
export interface MemoriesBuildStatusRouteAnswer {
  approvalMode: string;
  status: {
    added: number;
    currentFile: string | null;
    done: number;
    engineWait: {
      until?: number;
    } | null;
    error: string | null;
    phase: string;
    snoozedUntil: number | null;
    total: number;
  };
}
export interface MemoriesBuildSnoozeRouteAnswer {
  ok: boolean;
  snoozedUntil: number | null;
}
export interface MemoriesBuildApproveRouteAnswer {
  ok: true;
  status: {};
  approvalMode: string;
}
export interface MemoriesBuildModeAskRouteAnswer {
  mode: "ask" | "auto";
}
export interface MemoriesBuildModeAutoRouteAnswer {
  mode: "ask" | "auto";
}
export interface MemoriesExportRouteAnswer {
  count: number;
  files: string[];
  ok: boolean;
  out: string;
}
export interface MemoriesFindDuplicatesRouteAnswer {
  by: "embeddings" | "words";
  clusters: {
    confidence?: number;
    createdAt: number;
    entities: unknown[];
    fact: string;
    id: number;
    importance?: number;
    kind: string;
    noteDate?: string;
    noteDateSource?: string;
    sourcePath: string;
    sourceTitle: string;
    status: string;
    text: string;
    updatedAt: number;
  }[][];
  embedError?: string;
  scanned: number;
  threshold: number;
  withoutEmbeddings: number;
}
export interface MemoriesMergeRouteAnswer {
  keptId: number;
  merged: number;
  ok: boolean;
}
export interface MemoryAidStatsRouteAnswer {
  byAgent: {
    "test-app": number;
  };
  byTool: {
    recall_memories: number;
  };
  last7d: number;
  lastTs: number;
  today: number;
  total: number;
}
export interface MemoryGraphRouteAnswer {
  edges: {
    relation: string;
    source: string;
    target: string;
    weight: number;
  }[];
  nodes: {
    aliases: unknown[];
    id: string;
    label: string;
    type: string;
    weight: number;
  }[];
  totalMemories: number;
}
export interface MemoryScopeGetRouteAnswer {
  confirmed: boolean;
  needsChoice: boolean;
  folders: string[];
  locations: {
    label: string;
    kind: "home" | "network" | "volume" | "drive";
    reachable: boolean;
    path: string;
  }[];
  wholeHome: boolean;
  store: {
    dir: string;
    isDefault: boolean;
  };
}
export interface MemoryScopeSetRouteAnswer {
  ok: boolean;
  folders: string[];
  memoriesDropped: number;
  building: boolean;
}
export interface MemoryScopeAddRouteAnswer {
  ok: boolean;
  added: boolean;
  folders: string[];
  memoriesDropped: number;
  building: boolean;
}
export interface MemoryScopeRemoveRouteAnswer {
  ok: boolean;
  removed: boolean;
  folders: string[];
  memoriesDropped: number;
  building: boolean;
}
export interface MemoryStoreGetRouteAnswer {
  dir: string;
  isDefault: boolean;
}
export interface MemoryStoreSetRouteAnswer {
  ok: boolean;
  moved: number;
  dir: string;
  isDefault: boolean;
}
export interface ConvertedLegacyScanRouteAnswer {
  count: number;
  files: string[];
}
export interface ConvertedLegacyMoveRouteAnswer {
  ok: boolean;
  moved: number;
  skipped: number;
}
export interface MultideviceResetRouteAnswer {
  ok: true;
}
export interface MultideviceStatusRouteAnswer {
  ok: true;
  shouldPrompt: boolean;
  reason?: string;
  choice: "unified" | "separate" | null;
  otherActiveCount: number;
  devices: {
    id?: string;
    label: string;
    platform: "macos" | "windows" | "linux";
    isThisDevice: boolean;
    active: boolean;
    choice?: "unified" | "separate" | null;
    lastSyncAt?: number | null;
  }[];
  othersNotSyncing: string[];
}
export interface MurmioDetectRouteAnswer {
  found: boolean;
  noteCount: number;
}
export interface MurmioStatusRouteAnswer {
  connected: boolean;
  available: boolean;
  noteCount: number;
  processedCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    inboxCandidates?: number;
  };
  memoryCount: number;
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
}
export interface NoteEnhanceRouteAnswer {
  available: boolean;
  error?: string;
  kind: string;
  model?: string;
  tags?: string[];
  summary?: string;
  title?: string;
}
export interface NotesScanDismissRouteAnswer {
  ok: boolean;
}
export interface NotesScanFoldersRouteAnswer {
  dismissed: string[];
  found: {
    mdCount: number;
    name: string;
    path: string;
    vault: boolean;
  }[];
  fromCache: boolean;
}
export interface NotionDetectRouteAnswer {
  found: boolean;
  pageCount: number;
}
export interface NotionStatusRouteAnswer {
  connected: boolean;
  available: boolean;
  pageCount: number;
  processedCount: number;
  lastSyncAt: number | null;
  stats: {
    memoriesInserted?: number;
    inboxCandidates?: number;
  };
  memoryCount: number;
  syncing: boolean;
  syncDone: number;
  syncTotal: number;
  lastError: string | null;
}
export interface OllamaDiagnoseRouteAnswer {
  host: string;
  message: string;
  status: "running" | "remote-unreachable" | "wrong-port" | "not-installed" | "running-unreachable" | "stopped";
  foundPort?: string;
}
export interface OllamaEnsureRunningRouteAnswer {
  installed: boolean;
  running: boolean;
}
export interface OllamaGetHostRouteAnswer {
  configured: string | null;
  host: string;
  running: boolean;
}
export interface OllamaSetHostRouteAnswer {
  configured: string | null;
  host: string;
  running: boolean;
}
export interface OnboardingStageSetRouteAnswer {
  completed: boolean;
  ok: boolean;
  stage: string;
}
export interface OpenaimodeApplyBridgeRouteAnswer {
  created?: {
    name: string;
    target: string;
  }[];
  dryRun: boolean;
  error?: string;
  errors?: unknown[];
  ok: boolean;
  preview?: {
    name: string;
    target: string;
  }[];
  skipped?: string[];
  targetRoot?: string;
  willCreate?: number;
}
export interface OpenaimodeInventoryRouteAnswer {
  artifactList: {
    broken: unknown[];
    description: string;
    mtime: number;
    name: string;
    path: string;
    scope: string;
    syncClass: string;
    syncNote: string;
    tokensEst: number;
    type: string;
  }[];
  artifacts: {
    broken: number;
    bySyncClass: {
      [k: string]: number;
    };
    byType: {
      [k: string]: number;
    };
    total: number;
  };
  bridge: {
    actions: {
      confidence: string;
      count: number;
      detail: string;
      direction: string;
      id: string;
      items: {
        name: string;
        path: string;
        type: string;
      }[];
      operation: {
        kind: string;
        names: string[];
      };
      targetRoot: string;
      targetSurface: string;
      title: string;
    }[];
    summary: {
      claudeTotal: number;
      openaiTotal: number;
      overlap: number;
      ready: number;
    };
    surfaces: {
      claude: number;
      copy: string;
      name: string;
      openai: number;
      status: string;
    }[];
  };
  enabled: boolean;
  findings: unknown[];
  storage: {
    [k: string]: string | {} | null;
  };
}
export interface OpenclawSetRouteAnswer {
  connected: boolean;
  detected: boolean;
  installed: boolean;
  error?: string;
}
export interface OpenclawStateRouteAnswer {
  connected: boolean;
  detected: boolean;
  installed: boolean;
}
export interface OpenclawWindowsConnectFinishRouteAnswer {
  ok: boolean;
  error?: string;
}
export interface OpenclawWindowsConnectStartRouteAnswer {
  ok: boolean;
  authUrl?: string;
  error?: string;
}
export interface OpenrouterTestRouteAnswer {
  ok: boolean;
}
export interface PackInstallFileRouteAnswer {
  ok: boolean;
  pack: {
    attribution: string;
    description: string;
    files: {
      id: string;
      installedPath: string;
      title: string;
    }[];
    forks: {
      chosen: string | number | null;
      id: string;
      options: {
        id: string;
        label: string;
      }[];
      question: string;
    }[];
    id: string;
    memories: {
      added: boolean;
      entities: string[];
      fact: string;
      file: null | string;
      fork: null | string;
      id: string;
      kind: string;
      locked: boolean;
    }[];
    name: string;
    niches: string[];
  };
  path: string;
}
export interface PermissionsStatusCommandAnswer {
  platform: "other";
  fullDiskAccess: true;
  allAccessible: true;
  folders: {
    name: "Desktop" | "Downloads" | "Documents";
    path: string;
    accessible: true;
    exists: boolean;
  }[];
  fdaDeepLink: string;
}
export interface PreviewThumbCommandAnswer {
  ok: false;
  error?: string;
}
export interface ReadFileCommandAnswer {
  path: string;
  name: string;
  content: string;
  size: number;
  mtime: number;
}
export interface ReembedStartRouteAnswer {
  done: number;
  error?: string;
  memories?: {
    done: number;
    total: number;
  };
  model?: string;
  notes?: {
    done: number;
    total: number;
  };
  running: boolean;
  total: number;
}
export interface ReembedStatusRouteAnswer {
  done: number;
  error?: string;
  memories?: {
    done: number;
    total: number;
  };
  model?: string;
  notes?: {
    done: number;
    total: number;
  };
  running: boolean;
  total: number;
}
export interface ReextractStatusRouteAnswer {
  localCount: number;
  total: number;
}
export interface RelatedNotesCommandAnswer {
  base: string;
  backlinks: {
    path: string;
    title: string;
    base: string;
  }[];
  related: {
    path: string;
    title: string;
    rel: string;
    reason: string;
    score: number;
  }[];
  semantic: false;
}
export interface MemoriesRememberRouteAnswer {
  saved: number;
  ids: number[];
}
export interface RemoveBookmarkCommandAnswer {
  bookmarks: unknown[];
}
export interface RemoveIgnoreCommandAnswer {
  aiSuggested: string[];
  files: string[];
  folders: string[];
  globs: string[];
}
export interface RootsCommandAnswer {
  roots: {
    name: string;
    path: string;
    kind: "home" | "desktop" | "downloads" | "documents" | "ai-config" | "location" | "memory";
  }[];
  home: string;
}
export interface SearchNotesRouteAnswer {
  count: number;
  results: Items1[];
  tookMs: number;
}
export interface Items1 {
  mtime: number;
  path: string;
  rel: string;
  score: number;
  snippet: string;
  title: string;
}
export interface SearchSemanticRouteAnswer {
  embedError?: string;
  model?: string;
  results: {
    path: string;
    rel: string;
    score: number;
    snippet: string;
    title: string;
  }[];
  semantic: boolean;
  similarity?: string;
}
export interface SetMcpPolicyCommandAnswer {
  policy: {
    enabled?: boolean;
    tools?: {
      [k: string]: boolean;
    };
    kinds?: {
      [k: string]: boolean;
    };
    blockedWords?: string[];
    privateFolders?: string[];
  };
  tools: {
    id: string;
    label: string;
    group: string;
  }[];
  kinds: string[];
  error?: string;
}
export interface ShareLinkCreateRouteAnswer {
  code?: string;
  counts?: {
    agent?: number;
    command?: number;
    mcp?: number;
    skill?: number;
    memory?: number;
  };
  error?: string;
  itemCount?: number;
  listed?: boolean;
  listError?: string;
  ok: boolean;
  secretsExcluded: number;
  url?: string;
  heldBack?: {
    type: string;
    name: string;
    categories: string[];
  }[];
  leftOut?: {
    type: string;
    name: string;
    path: string;
    category: string;
  }[];
}
export interface SourceStatesRouteAnswer {
  folder: string;
  states: {
    [k: string]: number;
  };
}
export interface SpineCurrentCommandAnswer {
  bot: string | null;
  edge: "left" | "right";
  placeable: boolean;
}
export interface SpineRoomCommandAnswer {
  supported: false;
  trusted: false;
}
export interface StartHomeIndexCommandAnswer {
  started: true;
  root: string;
  zelko: boolean;
}
export interface SupportChatRouteAnswer {
  ok: true;
  reply: string;
  chatId: string;
  status: "open" | "escalated";
  needsEmail: boolean;
  sources: {
    title: string;
    doc: string;
  }[];
  escalated: boolean;
}
export interface SupportChatEscalateRouteAnswer {
  ok: true;
  reply: string;
  chatId: string;
  status: "escalated";
}
export interface SupportChatStatusRouteAnswer {
  ok: true;
  enabled: boolean;
}
export interface TeamAuditSyncRouteAnswer {
  ok: true;
  stored: number;
  skipped: number;
}
export interface TeamBrainBucketsRouteAnswer {
  buckets: {
    id: string;
    label: string;
    facts: number;
    defaultOn: boolean;
  }[];
}
export interface TeamBrainSummaryRouteAnswer {
  agents: number;
  skills: number;
  commands: number;
  mcpServers: number;
  companyFacts: number;
  secretsExcludedItems: {
    title: string;
    categories: string[];
  }[];
}
export interface TeamEntityCandidatesRouteAnswer {
  entities: {
    key: string;
    name: string;
    type: string;
    memoryCount: number;
  }[];
}
export interface TeamServerGetRouteAnswer {
  ok: true;
  url: string;
  signedInTo: string | null;
}
export interface TeamSkillCandidatesRouteAnswer {
  skills: {
    key: string;
    name: string;
    description: string;
  }[];
}
export interface UnignoreReprocessRouteAnswer {
  buildKicked: boolean;
  ignore: {
    aiSuggested: unknown[];
    files: unknown[];
    folders: string[];
    globs: string[];
  };
  kind: string;
  ok: boolean;
  path: string;
  reindexed: number;
  requeued: number;
}
export interface UserProfileBuildFromLinkedinRouteAnswer {
  ok: boolean;
  error?: string;
  profile: {
    name: string;
    headline: string;
    summary: string;
    source: string;
    ownCompanies: string[];
    ownProducts: string[];
    employers: string[];
    usesTools: string[];
    updatedAt: number;
  };
  postsRead?: number;
  rolesFound?: number;
  hasAbout?: boolean;
  skillsCount?: number;
}
export interface UserProfileGetRouteAnswer {
  name: string;
  headline: string;
  summary: string;
  source: string;
  ownCompanies: string[];
  ownProducts: string[];
  employers: string[];
  usesTools: string[];
  updatedAt: number;
}
export interface UserProfileSetRouteAnswer {
  name: string;
  headline: string;
  summary: string;
  source: string;
  ownCompanies: string[];
  ownProducts: string[];
  employers: string[];
  usesTools: string[];
  updatedAt: number;
}
export interface WebsiteDetectRouteAnswer {
  found: boolean;
  url: string | null;
  siteCount: number;
}
export interface WebsiteListSitesRouteAnswer {
  ok: true;
  sites: {
    id: string;
    url: string | null;
    host: string;
    brandName: string | null;
    connected: boolean;
    relationKind: string | null;
    relationLabel: string | null;
    relationDetail: string | null;
    parentSiteId: string | null;
    syncing: boolean;
    syncDone: number;
    syncTotal: number;
    memoryCount: number;
    pageCount: number;
    lastScanAt: number | null;
    singlePage: boolean;
    skippedCount: number;
    pages: {}[];
    pending: boolean;
    lastScanError: null | {
      error: string;
      at: number;
    };
    forceScansAllowed: number;
    forceScansRemaining: number;
    nextForceAllowedAt: number | null;
  }[];
}
export interface WebsiteStatusRouteAnswer {
  connected: boolean;
  url: string | null;
  pageCount: number;
  memoryCount: number;
  lastScanAt: number | null;
  stats: {};
  sites: {
    id: string;
    url: string | null;
    host: string;
    brandName: string | null;
    connected: boolean;
    relationKind: string | null;
    relationLabel: string | null;
    relationDetail: string | null;
    parentSiteId: string | null;
    syncing: boolean;
    syncDone: number;
    syncTotal: number;
    memoryCount: number;
    pageCount: number;
    lastScanAt: number | null;
    singlePage: boolean;
    skippedCount: number;
    pages: {}[];
    pending: boolean;
    lastScanError: null | {
      error: string;
      at: number;
    };
    forceScansAllowed: number;
    forceScansRemaining: number;
    nextForceAllowedAt: number | null;
  }[];
  siteCount: number;
  relationOptions: {
    id: string;
    label: string;
    hint: string | null;
  }[];
  syncing: boolean;
  auto: boolean;
  cadenceDays: number;
  lastAutoAt: number | null;
  orphanRelationDetail: string | null;
}
export interface WriteFileCommandAnswer {
  path: string;
  size: number;
  mtime: number;
  ok: true;
}
export interface ProgressRouteAnswer {
  dedup: {} | null;
  index: {} | null;
  memories: {} | null;
  [k: string]: {} | null;
}
export interface ZelkoUpCommandAnswer {
  up: boolean;
}
export interface RouteAnswers {
  about_you_edit: AboutYouEditRouteAnswer;
  about_you_list: AboutYouListRouteAnswer;
  about_you_remove: AboutYouRemoveRouteAnswer;
  agent_key_issue: AgentKeyIssueRouteAnswer;
  agent_key_revoke: AgentKeyRevokeRouteAnswer;
  agent_key_rotate: AgentKeyRotateRouteAnswer;
  agent_keys_list: AgentKeysListRouteAnswer;
  ai_app_probe: AiAppProbeRouteAnswer;
  ai_app_set: AiAppSetRouteAnswer;
  ai_apps_state: AiAppsStateRouteAnswer;
  ask: AskRouteAnswer;
  audit_export: AuditExportRouteAnswer;
  audit_list: AuditListRouteAnswer;
  audit_stats: AuditStatsRouteAnswer;
  bots_account_add: BotsAccountAddRouteAnswer;
  bots_account_remove: BotsAccountRemoveRouteAnswer;
  bots_account_rename: BotsAccountRenameRouteAnswer;
  bots_account_signin: BotsAccountSigninRouteAnswer;
  bots_accounts: BotsAccountsRouteAnswer;
  bots_accounts_cross_set: BotsAccountsCrossSetRouteAnswer;
  bots_accounts_order: BotsAccountsOrderRouteAnswer;
  bots_agents_status: BotsAgentsStatusRouteAnswer;
  bots_ai_choose: BotsAiChooseRouteAnswer;
  bots_ai_defaults_set: BotsAiDefaultsSetRouteAnswer;
  bots_ai_detect: BotsAiDetectRouteAnswer;
  bots_ai_models: BotsAiModelsRouteAnswer;
  bots_approval: BotsApprovalRouteAnswer;
  bots_approval_command: BotsApprovalCommandRouteAnswer;
  bots_approvals_list: BotsApprovalsListRouteAnswer;
  bots_attach: BotsAttachRouteAnswer;
  bots_bridge_get: BotsBridgeGetRouteAnswer;
  bots_bridge_set: BotsBridgeSetRouteAnswer;
  bots_bridge_test: BotsBridgeTestRouteAnswer;
  bots_broker: BotsBrokerRouteAnswer;
  bots_cancel_retry: BotsCancelRetryRouteAnswer;
  bots_changes: BotsChangesRouteAnswer;
  bots_changes_keep: BotsChangesKeepRouteAnswer;
  bots_changes_undo: BotsChangesUndoRouteAnswer;
  bots_chore_get: BotsChoreGetRouteAnswer;
  bots_chore_set: BotsChoreSetRouteAnswer;
  bots_claude_status: BotsClaudeStatusRouteAnswer;
  bots_code_changes: BotsCodeChangesRouteAnswer;
  bots_code_commit: BotsCodeCommitRouteAnswer;
  bots_code_merge: BotsCodeMergeRouteAnswer;
  bots_code_pending: BotsCodePendingRouteAnswer;
  bots_code_pr: BotsCodePrRouteAnswer;
  bots_code_undo: BotsCodeUndoRouteAnswer;
  bots_codex_status: BotsCodexStatusRouteAnswer;
  bots_connectors: BotsConnectorsRouteAnswer;
  bots_connectors_import_run: BotsConnectorsImportRunRouteAnswer;
  bots_connectors_import_scan: BotsConnectorsImportScanRouteAnswer;
  bots_connectors_imported: BotsConnectorsImportedRouteAnswer;
  bots_connectors_remove: BotsConnectorsRemoveRouteAnswer;
  bots_connectors_set_keys: BotsConnectorsSetKeysRouteAnswer;
  bots_content_decide: BotsContentDecideRouteAnswer;
  bots_continue_on: BotsContinueOnRouteAnswer;
  bots_create: BotsCreateRouteAnswer;
  bots_create_project: BotsCreateProjectRouteAnswer;
  bots_custom_save: BotsCustomSaveRouteAnswer;
  bots_custom_test: BotsCustomTestRouteAnswer;
  bots_daily_report_get: BotsDailyReportGetRouteAnswer;
  bots_daily_report_send_now: BotsDailyReportSendNowRouteAnswer;
  bots_daily_report_set: BotsDailyReportSetRouteAnswer;
  bots_delegations: BotsDelegationsRouteAnswer;
  bots_delete: BotsDeleteRouteAnswer;
  bots_diagnostics: BotsDiagnosticsRouteAnswer;
  bots_diagnostics_cloud: BotsDiagnosticsCloudRouteAnswer;
  bots_diagnostics_save: BotsDiagnosticsSaveRouteAnswer;
  bots_email: BotsEmailRouteAnswer;
  bots_engine_check: BotsEngineCheckRouteAnswer;
  bots_engine_signin: BotsEngineSigninRouteAnswer;
  bots_ensure_standard: BotsEnsureStandardRouteAnswer;
  bots_files: BotsFilesRouteAnswer;
  bots_get: BotsGetRouteAnswer;
  bots_grok_status: BotsGrokStatusRouteAnswer;
  bots_helper_install: BotsHelperInstallRouteAnswer;
  bots_helper_status: BotsHelperStatusRouteAnswer;
  bots_helper_uninstall: BotsHelperUninstallRouteAnswer;
  bots_hf_pull_cancel: BotsHfPullCancelRouteAnswer;
  bots_hf_pull_start: BotsHfPullStartRouteAnswer;
  bots_hf_pull_status: BotsHfPullStatusRouteAnswer;
  bots_hf_search: BotsHfSearchRouteAnswer;
  bots_icon_pack: BotsIconPackRouteAnswer;
  bots_icon_source: BotsIconSourceRouteAnswer;
  bots_import_full_apply: BotsImportFullApplyRouteAnswer;
  bots_import_full_preview: BotsImportFullPreviewRouteAnswer;
  bots_import_full_request: BotsImportFullRequestRouteAnswer;
  bots_import_paste: BotsImportPasteRouteAnswer;
  bots_import_run: BotsImportRunRouteAnswer;
  bots_import_scan: BotsImportScanRouteAnswer;
  bots_importfrom_agents_apply: BotsImportfromAgentsApplyRouteAnswer;
  bots_importfrom_agents_preview: BotsImportfromAgentsPreviewRouteAnswer;
  bots_importfrom_agents_request: BotsImportfromAgentsRequestRouteAnswer;
  bots_importfrom_ai_cancel: BotsImportfromAiCancelRouteAnswer;
  bots_importfrom_ai_ready: BotsImportfromAiReadyRouteAnswer;
  bots_importfrom_ai_start: BotsImportfromAiStartRouteAnswer;
  bots_importfrom_ai_status: BotsImportfromAiStatusRouteAnswer;
  bots_importfrom_apply: BotsImportfromApplyRouteAnswer;
  bots_importfrom_preview: BotsImportfromPreviewRouteAnswer;
  bots_importfrom_request: BotsImportfromRequestRouteAnswer;
  bots_importfrom_run: BotsImportfromRunRouteAnswer;
  bots_importfrom_scan: BotsImportfromScanRouteAnswer;
  bots_job_delete: BotsJobDeleteRouteAnswer;
  bots_job_move_here: BotsJobMoveHereRouteAnswer;
  bots_job_pause: BotsJobPauseRouteAnswer;
  bots_job_run_now: BotsJobRunNowRouteAnswer;
  bots_job_save: BotsJobSaveRouteAnswer;
  bots_jobs: BotsJobsRouteAnswer;
  bots_key_clear: BotsKeyClearRouteAnswer;
  bots_key_save: BotsKeySaveRouteAnswer;
  bots_list: BotsListRouteAnswer;
  bots_market_catalog: BotsMarketCatalogRouteAnswer;
  bots_market_install: BotsMarketInstallRouteAnswer;
  bots_market_listing: BotsMarketListingRouteAnswer;
  bots_market_listings: BotsMarketListingsRouteAnswer;
  bots_market_owned: BotsMarketOwnedRouteAnswer;
  bots_market_preview: BotsMarketPreviewRouteAnswer;
  bots_market_publish: BotsMarketPublishRouteAnswer;
  bots_market_rate: BotsMarketRateRouteAnswer;
  bots_market_remove: BotsMarketRemoveRouteAnswer;
  bots_market_save: BotsMarketSaveRouteAnswer;
  bots_market_terms: BotsMarketTermsRouteAnswer;
  bots_market_update: BotsMarketUpdateRouteAnswer;
  bots_memories_page: BotsMemoriesPageRouteAnswer;
  bots_memory: BotsMemoryRouteAnswer;
  bots_memory_delete: BotsMemoryDeleteRouteAnswer;
  bots_memory_edit: BotsMemoryEditRouteAnswer;
  bots_memory_engine: BotsMemoryEngineRouteAnswer;
  bots_memory_link: BotsMemoryLinkRouteAnswer;
  bots_memory_links: BotsMemoryLinksRouteAnswer;
  bots_memory_md_save: BotsMemoryMdSaveRouteAnswer;
  bots_memory_sources: BotsMemorySourcesRouteAnswer;
  bots_memory_use_server: BotsMemoryUseServerRouteAnswer;
  bots_messages: BotsMessagesRouteAnswer;
  bots_meta_set: BotsMetaSetRouteAnswer;
  bots_model_download: BotsModelDownloadRouteAnswer;
  bots_model_download_status: BotsModelDownloadStatusRouteAnswer;
  bots_model_get: BotsModelGetRouteAnswer;
  bots_model_set: BotsModelSetRouteAnswer;
  bots_model_test: BotsModelTestRouteAnswer;
  bots_outlook_status: BotsOutlookStatusRouteAnswer;
  bots_outputs: BotsOutputsRouteAnswer;
  bots_own_api_duplicate: BotsOwnApiDuplicateRouteAnswer;
  bots_own_api_remove: BotsOwnApiRemoveRouteAnswer;
  bots_own_api_rename: BotsOwnApiRenameRouteAnswer;
  bots_own_check: BotsOwnCheckRouteAnswer;
  bots_own_connect: BotsOwnConnectRouteAnswer;
  bots_own_create: BotsOwnCreateRouteAnswer;
  bots_own_disconnect: BotsOwnDisconnectRouteAnswer;
  bots_own_disk_delete: BotsOwnDiskDeleteRouteAnswer;
  bots_own_duplicate: BotsOwnDuplicateRouteAnswer;
  bots_own_remove: BotsOwnRemoveRouteAnswer;
  bots_own_retry: BotsOwnRetryRouteAnswer;
  bots_own_sleep: BotsOwnSleepRouteAnswer;
  bots_own_update: BotsOwnUpdateRouteAnswer;
  bots_own_view: BotsOwnViewRouteAnswer;
  bots_own_wake: BotsOwnWakeRouteAnswer;
  bots_preview_office: BotsPreviewOfficeRouteAnswer;
  bots_prewarm: BotsPrewarmRouteAnswer;
  bots_project_set: BotsProjectSetRouteAnswer;
  bots_queue_action: BotsQueueActionRouteAnswer;
  bots_rail_pins: BotsRailPinsRouteAnswer;
  bots_retry_now: BotsRetryNowRouteAnswer;
  bots_routine_costs: BotsRoutineCostsRouteAnswer;
  bots_runs: BotsRunsRouteAnswer;
  bots_runstate: BotsRunstateRouteAnswer;
  bots_search: BotsSearchRouteAnswer;
  bots_send: BotsSendRouteAnswer;
  bots_server_add: BotsServerAddRouteAnswer;
  bots_server_refresh: BotsServerRefreshRouteAnswer;
  bots_server_remove: BotsServerRemoveRouteAnswer;
  bots_server_set: BotsServerSetRouteAnswer;
  bots_servers_detect: BotsServersDetectRouteAnswer;
  bots_set_icon: BotsSetIconRouteAnswer;
  bots_ship: BotsShipRouteAnswer;
  bots_stop: BotsStopRouteAnswer;
  bots_strategy_refresh: BotsStrategyRefreshRouteAnswer;
  bots_task_close: BotsTaskCloseRouteAnswer;
  bots_task_reopen: BotsTaskReopenRouteAnswer;
  bots_taskel_get: BotsTaskelGetRouteAnswer;
  bots_taskel_set: BotsTaskelSetRouteAnswer;
  bots_team_rules: BotsTeamRulesRouteAnswer;
  bots_team_rules_set: BotsTeamRulesSetRouteAnswer;
  bots_think: BotsThinkRouteAnswer;
  bots_thread_delete: BotsThreadDeleteRouteAnswer;
  bots_thread_keep: BotsThreadKeepRouteAnswer;
  bots_thread_pin: BotsThreadPinRouteAnswer;
  bots_thread_preview: BotsThreadPreviewRouteAnswer;
  bots_thread_rename: BotsThreadRenameRouteAnswer;
  bots_thread_skip: BotsThreadSkipRouteAnswer;
  bots_thread_snooze: BotsThreadSnoozeRouteAnswer;
  bots_thread_unread: BotsThreadUnreadRouteAnswer;
  bots_threads_archive: BotsThreadsArchiveRouteAnswer;
  bots_threads_overview: BotsThreadsOverviewRouteAnswer;
  bots_threads_pick: BotsThreadsPickRouteAnswer;
  bots_threads_search: BotsThreadsSearchRouteAnswer;
  bots_update: BotsUpdateRouteAnswer;
  bots_usage: BotsUsageRouteAnswer;
  bots_wait: BotsWaitRouteAnswer;
  brain_download_cancel: BrainDownloadCancelRouteAnswer;
  brain_download_start: BrainDownloadStartRouteAnswer;
  brain_download_status: BrainDownloadStatusRouteAnswer;
  brain_page_read: BrainPageReadRouteAnswer;
  brain_pages_list: BrainPagesListRouteAnswer;
  build_coverage: BuildCoverageRouteAnswer;
  build_index: BuildIndexRouteAnswer;
  build_rebuild_all: BuildRebuildAllRouteAnswer;
  build_retry_failed: BuildRetryFailedRouteAnswer;
  build_scan_new: BuildScanNewRouteAnswer;
  claude_export: ClaudeExportRouteAnswer;
  claude_import_apply: ClaudeImportApplyRouteAnswer;
  claude_import_preview: ClaudeImportPreviewRouteAnswer;
  claude_import_undo: ClaudeImportUndoRouteAnswer;
  claude_mcp_list: ClaudeMcpListRouteAnswer;
  claudemode_dismiss: ClaudemodeDismissRouteAnswer;
  claudemode_drift_diff: ClaudemodeDriftDiffRouteAnswer;
  claudemode_inventory: ClaudemodeInventoryRouteAnswer;
  claudemode_pin: ClaudemodePinRouteAnswer;
  claudemode_plugin_set: ClaudemodePluginSetRouteAnswer;
  claudemode_shadow_diff: ClaudemodeShadowDiffRouteAnswer;
  client_event_report: ClientEventReportRouteAnswer;
  client_sources_report: ClientSourcesReportRouteAnswer;
  "cloud/mode": CloudSlashModeRouteAnswer;
  "cloud/status": CloudSlashStatusRouteAnswer;
  "cloud/sync": CloudSlashSyncRouteAnswer;
  cloud_models: CloudModelsRouteAnswer;
  cloud_status: CloudStatusRouteAnswer;
  cloud_test: CloudTestRouteAnswer;
  company_brain_check_updates: CompanyBrainCheckUpdatesRouteAnswer;
  company_brain_list: CompanyBrainListRouteAnswer;
  company_brain_memories: CompanyBrainMemoriesRouteAnswer;
  company_brain_preview: CompanyBrainPreviewRouteAnswer;
  company_brain_publish: CompanyBrainPublishRouteAnswer;
  company_brain_publishable_memories: CompanyBrainPublishableMemoriesRouteAnswer;
  company_brain_subscribe: CompanyBrainSubscribeRouteAnswer;
  company_brain_unsubscribe: CompanyBrainUnsubscribeRouteAnswer;
  config_import_code: ConfigImportCodeRouteAnswer;
  config_item_sync: ConfigItemSyncRouteAnswer;
  config_item_unsync: ConfigItemUnsyncRouteAnswer;
  config_push_delete: ConfigPushDeleteRouteAnswer;
  config_push_sync: ConfigPushSyncRouteAnswer;
  config_pushes_list: ConfigPushesListRouteAnswer;
  config_team_roster: ConfigTeamRosterRouteAnswer;
  convert_list: ConvertListRouteAnswer;
  convert_pdf: ConvertPdfRouteAnswer;
  convert_status: ConvertStatusRouteAnswer;
  converted_legacy_move: ConvertedLegacyMoveRouteAnswer;
  converted_legacy_scan: ConvertedLegacyScanRouteAnswer;
  dedup: DedupRouteAnswer;
  dictation_detect: DictationDetectRouteAnswer;
  dictation_import: DictationImportRouteAnswer;
  dictation_set_auto: DictationSetAutoRouteAnswer;
  dictation_set_cadence: DictationSetCadenceRouteAnswer;
  dictation_status: DictationStatusRouteAnswer;
  discover_get: DiscoverGetRouteAnswer;
  discover_react: DiscoverReactRouteAnswer;
  discover_refresh: DiscoverRefreshRouteAnswer;
  entities_build: EntitiesBuildRouteAnswer;
  entities_extract: EntitiesExtractRouteAnswer;
  entities_list: EntitiesListRouteAnswer;
  entities_resolve: EntitiesResolveRouteAnswer;
  entity_add_relationship: EntityAddRelationshipRouteAnswer;
  entity_bundle: EntityBundleRouteAnswer;
  entity_confirm: EntityConfirmRouteAnswer;
  entity_delete: EntityDeleteRouteAnswer;
  entity_detach: EntityDetachRouteAnswer;
  entity_detail: EntityDetailRouteAnswer;
  entity_manual_add: EntityManualAddRouteAnswer;
  entity_merge: EntityMergeRouteAnswer;
  entity_merge_suggestions: EntityMergeSuggestionsRouteAnswer;
  entity_recall: EntityRecallRouteAnswer;
  entity_rename: EntityRenameRouteAnswer;
  entity_retype: EntityRetypeRouteAnswer;
  entity_set_relationship: EntitySetRelationshipRouteAnswer;
  entity_team_share_set: EntityTeamShareSetRouteAnswer;
  entity_team_shares: EntityTeamSharesRouteAnswer;
  entity_types: EntityTypesRouteAnswer;
  export_site: ExportSiteRouteAnswer;
  files_status: FilesStatusRouteAnswer;
  forget_apply: ForgetApplyRouteAnswer;
  forget_plan: ForgetPlanRouteAnswer;
  gdrive_connect: GdriveConnectRouteAnswer;
  gdrive_disconnect: GdriveDisconnectRouteAnswer;
  gdrive_google_cancel: GdriveGoogleCancelRouteAnswer;
  gdrive_google_disconnect: GdriveGoogleDisconnectRouteAnswer;
  gdrive_google_start: GdriveGoogleStartRouteAnswer;
  gdrive_list_files: GdriveListFilesRouteAnswer;
  gdrive_pick_files: GdrivePickFilesRouteAnswer;
  gdrive_remove_folder: GdriveRemoveFolderRouteAnswer;
  gdrive_set_mode: GdriveSetModeRouteAnswer;
  gdrive_status: GdriveStatusRouteAnswer;
  gdrive_sync_now: GdriveSyncNowRouteAnswer;
  gmail_check_now: GmailCheckNowRouteAnswer;
  gmail_connect: GmailConnectRouteAnswer;
  gmail_disconnect: GmailDisconnectRouteAnswer;
  gmail_imap_check_now: GmailImapCheckNowRouteAnswer;
  gmail_imap_connect: GmailImapConnectRouteAnswer;
  gmail_imap_disconnect: GmailImapDisconnectRouteAnswer;
  gmail_imap_status: GmailImapStatusRouteAnswer;
  gmail_status: GmailStatusRouteAnswer;
  ignore_cascade: IgnoreCascadeRouteAnswer;
  ignore_memory_count: IgnoreMemoryCountRouteAnswer;
  ignore_suggest: IgnoreSuggestRouteAnswer;
  inbox_list: InboxListRouteAnswer;
  inbox_resolve: InboxResolveRouteAnswer;
  invite_accept: InviteAcceptRouteAnswer;
  invite_accept_by_id: InviteAcceptByIdRouteAnswer;
  invite_create: InviteCreateRouteAnswer;
  invite_preview: InvitePreviewRouteAnswer;
  invite_reject: InviteRejectRouteAnswer;
  invites_list: InvitesListRouteAnswer;
  linkedin_connect: LinkedinConnectRouteAnswer;
  linkedin_disconnect: LinkedinDisconnectRouteAnswer;
  linkedin_import_now: LinkedinImportNowRouteAnswer;
  linkedin_set_cadence: LinkedinSetCadenceRouteAnswer;
  linkedin_status: LinkedinStatusRouteAnswer;
  linkedin_sync: LinkedinSyncRouteAnswer;
  lmstudio_ensure_running: LmstudioEnsureRunningRouteAnswer;
  local_models_set: LocalModelsSetRouteAnswer;
  local_models_status: LocalModelsStatusRouteAnswer;
  marketplace_list: MarketplaceListRouteAnswer;
  memories_build: MemoriesBuildRouteAnswer;
  memories_build_approve: MemoriesBuildApproveRouteAnswer;
  memories_build_cancel: MemoriesBuildCancelRouteAnswer;
  memories_build_mode_ask: MemoriesBuildModeAskRouteAnswer;
  memories_build_mode_auto: MemoriesBuildModeAutoRouteAnswer;
  memories_build_pause: MemoriesBuildPauseRouteAnswer;
  memories_build_resume: MemoriesBuildResumeRouteAnswer;
  memories_build_snooze: MemoriesBuildSnoozeRouteAnswer;
  memories_build_status: MemoriesBuildStatusRouteAnswer;
  memories_export: MemoriesExportRouteAnswer;
  memories_find_duplicates: MemoriesFindDuplicatesRouteAnswer;
  memories_forget: MemoriesForgetRouteAnswer;
  memories_list: MemoriesListRouteAnswer;
  memories_merge: MemoriesMergeRouteAnswer;
  memories_remember: MemoriesRememberRouteAnswer;
  memory_aid_stats: MemoryAidStatsRouteAnswer;
  memory_graph: MemoryGraphRouteAnswer;
  memory_scope_add: MemoryScopeAddRouteAnswer;
  memory_scope_get: MemoryScopeGetRouteAnswer;
  memory_scope_remove: MemoryScopeRemoveRouteAnswer;
  memory_scope_set: MemoryScopeSetRouteAnswer;
  memory_stats: MemoryStatsRouteAnswer;
  memory_store_get: MemoryStoreGetRouteAnswer;
  memory_store_set: MemoryStoreSetRouteAnswer;
  multidevice_choose: MultideviceChooseRouteAnswer;
  multidevice_reset: MultideviceResetRouteAnswer;
  multidevice_status: MultideviceStatusRouteAnswer;
  murmio_connect: MurmioConnectRouteAnswer;
  murmio_detect: MurmioDetectRouteAnswer;
  murmio_disconnect: MurmioDisconnectRouteAnswer;
  murmio_status: MurmioStatusRouteAnswer;
  murmio_sync: MurmioSyncRouteAnswer;
  note_enhance: NoteEnhanceRouteAnswer;
  notes_scan_dismiss: NotesScanDismissRouteAnswer;
  notes_scan_folders: NotesScanFoldersRouteAnswer;
  notion_connect: NotionConnectRouteAnswer;
  notion_detect: NotionDetectRouteAnswer;
  notion_disconnect: NotionDisconnectRouteAnswer;
  notion_status: NotionStatusRouteAnswer;
  notion_sync: NotionSyncRouteAnswer;
  ollama_diagnose: OllamaDiagnoseRouteAnswer;
  ollama_ensure_running: OllamaEnsureRunningRouteAnswer;
  ollama_get_host: OllamaGetHostRouteAnswer;
  ollama_set_host: OllamaSetHostRouteAnswer;
  onboarding_stage_set: OnboardingStageSetRouteAnswer;
  openaimode_apply_bridge: OpenaimodeApplyBridgeRouteAnswer;
  openaimode_inventory: OpenaimodeInventoryRouteAnswer;
  openclaw_set: OpenclawSetRouteAnswer;
  openclaw_state: OpenclawStateRouteAnswer;
  openclaw_windows_connect_finish: OpenclawWindowsConnectFinishRouteAnswer;
  openclaw_windows_connect_start: OpenclawWindowsConnectStartRouteAnswer;
  openrouter_test: OpenrouterTestRouteAnswer;
  pack_add_memories: PackAddMemoriesRouteAnswer;
  pack_answer_fork: PackAnswerForkRouteAnswer;
  pack_by_code: PackByCodeRouteAnswer;
  pack_get: PackGetRouteAnswer;
  pack_install_file: PackInstallFileRouteAnswer;
  packs_list: PacksListRouteAnswer;
  progress: ProgressRouteAnswer;
  reembed_start: ReembedStartRouteAnswer;
  reembed_status: ReembedStatusRouteAnswer;
  reextract_status: ReextractStatusRouteAnswer;
  search_notes: SearchNotesRouteAnswer;
  search_semantic: SearchSemanticRouteAnswer;
  share_link_create: ShareLinkCreateRouteAnswer;
  source_states: SourceStatesRouteAnswer;
  status: StatusRouteAnswer;
  stt_token: SttTokenRouteAnswer;
  support_chat: SupportChatRouteAnswer;
  support_chat_escalate: SupportChatEscalateRouteAnswer;
  support_chat_status: SupportChatStatusRouteAnswer;
  support_submit: SupportSubmitRouteAnswer;
  team_audit_sync: TeamAuditSyncRouteAnswer;
  team_auth0_login: TeamAuth0LoginRouteAnswer;
  team_brain_buckets: TeamBrainBucketsRouteAnswer;
  team_brain_share: TeamBrainShareRouteAnswer;
  team_brain_status: TeamBrainStatusRouteAnswer;
  team_brain_summary: TeamBrainSummaryRouteAnswer;
  team_create: TeamCreateRouteAnswer;
  team_delete: TeamDeleteRouteAnswer;
  team_entity_candidates: TeamEntityCandidatesRouteAnswer;
  team_invite_cancel: TeamInviteCancelRouteAnswer;
  team_invites_list: TeamInvitesListRouteAnswer;
  team_join_info: TeamJoinInfoRouteAnswer;
  team_join_rotate: TeamJoinRotateRouteAnswer;
  team_leave: TeamLeaveRouteAnswer;
  team_login: TeamLoginRouteAnswer;
  team_logout: TeamLogoutRouteAnswer;
  team_member_promote: TeamMemberPromoteRouteAnswer;
  team_member_remove: TeamMemberRemoveRouteAnswer;
  team_password_change: TeamPasswordChangeRouteAnswer;
  team_password_reset_finish: TeamPasswordResetFinishRouteAnswer;
  team_password_reset_start: TeamPasswordResetStartRouteAnswer;
  team_rename: TeamRenameRouteAnswer;
  team_resend_code: TeamResendCodeRouteAnswer;
  team_server_get: TeamServerGetRouteAnswer;
  team_server_set: TeamServerSetRouteAnswer;
  team_session: TeamSessionRouteAnswer;
  team_set_active: TeamSetActiveRouteAnswer;
  team_signup: TeamSignupRouteAnswer;
  team_skill_candidates: TeamSkillCandidatesRouteAnswer;
  team_start: TeamStartRouteAnswer;
  team_sync_mode_set: TeamSyncModeSetRouteAnswer;
  team_verify_email: TeamVerifyEmailRouteAnswer;
  teams_list: TeamsListRouteAnswer;
  unignore_reprocess: UnignoreReprocessRouteAnswer;
  user_profile_build_from_linkedin: UserProfileBuildFromLinkedinRouteAnswer;
  user_profile_get: UserProfileGetRouteAnswer;
  user_profile_set: UserProfileSetRouteAnswer;
  website_change_relation: WebsiteChangeRelationRouteAnswer;
  website_connect: WebsiteConnectRouteAnswer;
  website_detect: WebsiteDetectRouteAnswer;
  website_disconnect: WebsiteDisconnectRouteAnswer;
  website_list_sites: WebsiteListSitesRouteAnswer;
  website_onboard: WebsiteOnboardRouteAnswer;
  website_remove_site: WebsiteRemoveSiteRouteAnswer;
  website_scan: WebsiteScanRouteAnswer;
  website_set_auto: WebsiteSetAutoRouteAnswer;
  website_set_cadence: WebsiteSetCadenceRouteAnswer;
  website_status: WebsiteStatusRouteAnswer;
  website_update_site: WebsiteUpdateSiteRouteAnswer;
}
export interface BotsAccountAddRouteAnswer {
  account: {
    id: string;
    label: string;
  };
}
export interface BotsAccountRemoveRouteAnswer {}
export interface BotsAccountRenameRouteAnswer {
  ok: boolean;
  id: string;
  label: string;
}
export interface BotsAccountSigninRouteAnswer {
  ok: boolean;
  signed_in?: boolean;
  manual?: boolean;
  command?: string;
  opened?: boolean;
  account?: {};
  error?: string | {};
}
export interface BotsAccountsRouteAnswer {
  providers: {
    provider?: string;
    name?: string;
    installed?: boolean;
    accounts?: unknown[];
  }[];
  cross_auto: boolean;
}
export interface BotsAccountsCrossSetRouteAnswer {}
export interface BotsAccountsOrderRouteAnswer {
  ok: boolean;
  provider: string;
  ids: string[];
}
export interface BotsAgentsStatusRouteAnswer {
  agents: {
    engine?: string;
    name?: string;
    state?: string;
    found?: boolean;
    version?: string | null;
    path?: string | null;
    summary?: string | null;
    fix?: null | {};
  }[];
}
export interface ChatModelView {
  current: {
    ai: string;
    model: null | string;
    preset: null | string;
    source: string;
    label: string;
    where: string;
  };
  /**
   * @minItems 3
   * @maxItems 3
   */
  groups: {
    ai: "claude_code" | "codex" | "grok";
    name: string;
    logo: string;
    tag: string;
    installed: boolean;
    connected: boolean;
    state: "ready" | "not_signed_in" | "not_found";
    summary: string | null;
    blocked: boolean;
    acp: boolean;
    more_need_plan: boolean;
    models: {
      id: string;
      label: string;
      line: string;
    }[];
  }[];
  open_groups: {
    id: string;
    name: string;
    tag: string;
    custom: boolean;
    gpu: boolean;
    status?: string;
    wake_s?: number | null;
    models: {
      id: string;
      label: string;
    }[];
  }[];
  accounts: {
    claude_code: {
      id: string;
      label: string;
    }[];
    codex: {
      id: string;
      label: string;
    }[];
    grok: {
      id: string;
      label: string;
    }[];
  };
  bot_account: string | null;
  chat_account: string | null;
  locked: boolean;
  app_default: {
    cli_models: {
      [k: string]: string;
    };
  };
}
export interface BotsAiDetectRouteAnswer {
  claude_code: {
    installed: boolean;
    signed_in: boolean;
  };
  codex: {
    installed: boolean;
    signed_in: boolean;
  };
  grok: {
    installed: boolean;
    signed_in: boolean;
  };
  grok_bot: {
    installed: boolean;
  };
  hermes: {
    installed: boolean;
  };
  openclaw: {
    installed: boolean;
  };
}
export interface BotsApprovalRouteAnswer {
  ok: true;
  run: {
    id: string;
  };
}
export interface BotsApprovalCommandRouteAnswer {
  command: string | null;
}
export interface BotsApprovalsListRouteAnswer {
  items: {
    id: string;
    bot: {
      id: string;
      name: string;
    };
    kind: string;
    card: {};
    created_at: number;
    stale: boolean;
    group: "today" | "week" | "older";
    count: number;
    from_bot: {} | null;
    origins: {
      bot_id: string;
      run_id: string;
    }[];
  }[];
  content: {
    sets: {}[];
  };
}
export interface BotsAttachRouteAnswer {
  files: {
    path: string;
    name: string;
    kind: string;
    size?: number;
  }[];
  errors: string[];
}
export interface BotsBridgeGetRouteAnswer {
  on: boolean;
  webhook_url: string;
  key_set: boolean;
  mcp_url?: string | null;
  reach?: {
    [k: string]: {
      installed: boolean;
      apps: string[];
    };
  };
}
export interface BotsBridgeSetRouteAnswer {
  on: boolean;
  webhook_url: string;
  key_set: boolean;
  mcp_url?: string | null;
  reach?: {
    [k: string]: {
      installed: boolean;
      apps: string[];
    };
  };
}
export interface BotsBridgeTestRouteAnswer {
  message: string;
}
export interface BotsBrokerRouteAnswer {}
export interface BotsCancelRetryRouteAnswer {
  ok: true;
}
export interface BotsChangesRouteAnswer {
  run_id: string;
  files: {
    path: string;
    op: string;
    added: number;
    removed: number;
    state: string;
    undone: boolean;
    hunks?: {
      old_start: number;
      new_start: number;
      lines: {
        t: string;
        s: string;
      }[];
    }[];
    truncated?: boolean;
  }[];
  other: {
    path: string;
    why?: string;
  }[];
  shared: boolean;
}
export interface BotsChangesKeepRouteAnswer {
  ok: true;
  kept: number;
}
export interface BotsChangesUndoRouteAnswer {
  ok: boolean;
  undone: string[];
  conflicts: {
    path: string;
    state: string;
  }[];
}
export interface BotsChoreGetRouteAnswer {
  held: boolean;
  setting: string;
  options: {
    value?: string;
    label?: string;
    ai_name?: string;
  }[];
  auto?: {
    label: string;
  };
}
export interface BotsChoreSetRouteAnswer {
  held: boolean;
  setting: string;
  options: {
    value?: string;
    label?: string;
    ai_name?: string;
  }[];
  auto?: {
    label: string;
  };
}
export interface BotsClaudeStatusRouteAnswer {
  ok: boolean;
  version: null | string;
  summary: string;
  steps: {
    id?: string;
    label?: string;
    ok?: boolean;
    skipped?: boolean;
    detail?: string;
  }[];
  needed?: boolean;
  error: {
    code: string;
    action: string | null;
    message: string;
    hint: string;
  } | null;
}
export interface BotsCodeChangesRouteAnswer {
  files: {
    path: string;
    op: string;
    added: number;
    removed: number;
    state: string;
    undone: boolean;
    hunks?: {
      old_start: number;
      new_start: number;
      lines: {
        t: string;
        s: string;
      }[];
    }[];
    truncated?: boolean;
  }[];
  other: {
    path: string;
    why?: string;
  }[];
  shared: boolean;
}
export interface BotsCodeCommitRouteAnswer {
  ok: boolean;
  sha?: string | null;
  already?: boolean;
  error?: string;
  detail?: string;
}
export interface BotsCodeMergeRouteAnswer {
  ok: boolean;
  merged?: string;
  sha?: string;
  error?: string;
  base?: string;
  files?: string[];
  detail?: string;
}
export interface BotsCodePendingRouteAnswer {
  copies: {
    run_id: string;
    branch: string;
    base: string;
    files?: {}[];
    other?: {
      path: string;
      why?: string;
    }[];
    commits?: number;
    title?: string;
    folder?: string;
  }[];
}
export interface BotsCodePrRouteAnswer {
  ok: boolean;
  error?: string;
  pushed?: string;
  pr?: boolean;
  url?: string | null;
  detail?: string;
}
export interface BotsCodeUndoRouteAnswer {
  ok: boolean;
  needs_confirm?: boolean;
  commits?: number;
  discarded?: boolean;
}
export interface BotsCodexStatusRouteAnswer {
  installed: boolean;
  signed_in: boolean;
}
export interface BotsConnectorsRouteAnswer {
  servers: {
    name: string;
    status: string;
    command?: string;
    args?: string[];
    error?: string | null;
    tools?: {
      name: string;
      description?: string;
      changes?: boolean;
    }[];
    url?: string;
  }[];
}
export interface BotsConnectorsImportRunRouteAnswer {
  added: string[];
}
export interface BotsConnectorsImportScanRouteAnswer {
  servers: {
    name: string;
    needs?: {
      key: string;
      label?: string;
      at?: string;
      set?: boolean;
    }[];
    from?: string;
    from_label?: string;
    where?: string;
  }[];
}
export interface BotsConnectorsImportedRouteAnswer {
  servers: {
    name: string;
    from_label: string;
    where: string;
    ready: boolean;
    needs: {
      key: string;
      label?: string;
      at?: string;
      set?: boolean;
    }[];
  }[];
}
export interface BotsConnectorsRemoveRouteAnswer {
  removed: true;
}
export interface BotsConnectorsSetKeysRouteAnswer {
  name: string;
  from_label: string;
  where: string;
  ready: boolean;
  needs: {
    key: string;
    label?: string;
    at?: string;
    set?: boolean;
  }[];
}
export interface BotsContentDecideRouteAnswer {
  ok: boolean;
  changed: number;
}
export interface BotsContinueOnRouteAnswer {
  ok: boolean;
  run?: {
    id: string;
  };
}
export interface BotsCreateRouteAnswer {
  id: string;
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
}
export interface BotsCreateProjectRouteAnswer {
  id: string;
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
  project: {
    path: string;
    home: string;
    git: boolean;
    default_branch?: string;
  };
}
export interface BotsCustomSaveRouteAnswer {
  ok: boolean;
  view?: ModelView;
  server?: {
    id: string;
  };
  reachable?: boolean;
  error?: {
    message: string;
    hint: string | null;
  };
}
export interface ModelView {
  settings: {
    mode: "open_model" | "claude_code" | "codex" | "grok";
    preset: string | null;
    model: string | null;
    region: string | null;
    backup: {} | string | null;
    last_test: {} | null;
    params: {};
  };
  policy: {
    locked: boolean;
    own_servers_only: boolean;
    in_region_only: boolean;
    allow_own_servers: boolean;
    allowed_regions: string[];
    allowed_providers: unknown[];
    servers: unknown[];
    set_by: string | null;
  };
  providers: {
    id: string;
    name: string;
    models?: unknown[];
  }[];
  keys: {
    [k: string]: {
      saved: boolean;
      hint: string | null;
      holder?: "keyring" | "file" | null;
    };
  };
  default_preset: string;
  groups: {
    id: string;
    label: string;
  }[];
  destination: {
    line: string;
    dpa_url?: string;
  } | null;
  suggested_download: {
    id: string;
    label: string;
    bytes: number;
    fits: boolean;
    free: number;
  } | null;
  downloads: {
    [k: string]: {
      label?: string;
      percent?: number | null;
      done?: boolean;
      error?: string | null;
    };
  };
}
export interface BotsCustomTestRouteAnswer {
  ok: boolean;
  model?: string;
  ms?: number;
  error?: {
    message: string;
    hint: string;
  };
}
export interface BotsDailyReportGetRouteAnswer {
  settings: {
    enabled: boolean;
    email?: boolean;
    desktop?: boolean;
    by?: string;
  };
  last: {} | null;
}
export interface BotsDailyReportSendNowRouteAnswer {
  last: {
    at: number;
    day?: string;
    emailed: boolean;
    to: string | null;
    reason: null | "email_off" | "not_signed_in" | "no_mail_account" | "send_failed";
  };
  result: {
    emailed: boolean;
  };
}
export interface BotsDailyReportSetRouteAnswer {
  settings: {
    enabled: boolean;
    email?: boolean;
    desktop?: boolean;
    by?: string;
  };
  last: {} | null;
}
export interface BotsDelegationsRouteAnswer {
  [k: string]: {
    run_id: string;
    bot: {};
    ask: string;
    status: string;
    answer?: string | null;
    approvals?: {
      id: string;
      title: string;
    }[];
    step?: string | null;
    error?: string | {} | null;
    started_at?: number | null;
    ended_at?: number | null;
  }[];
}
export interface BotsDeleteRouteAnswer {
  deleted: string;
  trash: string | null;
}
export interface BotsDiagnosticsRouteAnswer {
  zelko: {
    ok: boolean;
    node: string;
    uptime_s: number;
    memory_mb: number;
    platform: string;
    os_release: string;
    arch: string;
  };
  path: {
    state: string;
    source: string;
    shell: string | null;
    ms: number | null;
    added: string[];
  };
  failures: {}[];
  data: {
    data_folder: string;
    bots_folder: string;
    db_file: string;
    db_found: boolean;
    db_bytes: number | null;
  };
  home: string;
}
export interface BotsDiagnosticsCloudRouteAnswer {
  state: "signed_out" | "ok" | "unreachable" | "rejected" | "error";
  ms?: number;
  status?: number;
}
export interface BotsDiagnosticsSaveRouteAnswer {
  file: string;
}
export interface BotsEmailRouteAnswer {
  ok: true;
  message: {
    id: number;
    bot_id: string;
    role: string;
    text: string;
    run_id: string | null;
    created_at: number;
    data: {
      run_id?: string;
      for_run?: string;
      folded_into?: string;
      streaming?: boolean;
      status?: string;
      title?: string;
      steps?: {
        id: string;
        name: string;
        label?: string;
        status?: string;
        summary?: string;
      }[];
      attachments?: string[];
      context_threads?: {}[];
      from_bot?: {
        id?: string;
        name?: string;
        bot_id?: string;
        run_id?: string;
        bot_name?: string;
      };
    };
    kind?: string | null;
  };
}
export interface BotsEngineCheckRouteAnswer {
  ready: boolean;
  fix?: {
    kind: string;
    command: string | null;
  };
  reason?: string;
}
export interface BotsEngineSigninRouteAnswer {
  ok: boolean;
  error?: string;
}
export interface BotsEnsureStandardRouteAnswer {
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
}
export interface BotsFilesRouteAnswer {
  files: {
    path: string;
    name: string;
    modified: number;
    size: number;
  }[];
}
export interface BotsGetRouteAnswer {
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
    ai: string;
    model: string | null;
    active_run_id: string | null;
    active_job_id: string | null;
    pending_approvals: number;
    last_message: {
      text: string;
      role: string;
      created_at: number;
      run_id?: string | null;
    } | null;
    instructions: string;
    effort?: string | null;
    live?: boolean;
    bot_account?: string;
  };
  jobs: {
    id: string;
    bot_id: string;
    name: string;
    what: string;
    schedule: {
      rrule: string;
      start?: number;
      times?: string[];
      tz?: string;
    };
    enabled: boolean;
    created_at: number;
    type?: string;
    frequency?: string;
    skip_approvals?: boolean;
    brief?: string;
    apps?: (string[] | string) | null;
    folder?: string;
    device?: Computer | null;
    allowed_tools?: string[];
    last_status?: string | null;
    last_run_at?: number | null;
    next_run_at?: number | null;
    times?: string[];
    when?: string;
    paused?: boolean;
  }[];
}
export interface Computer {
  id: string;
  name: string;
}
export interface BotsGrokStatusRouteAnswer {
  installed: boolean;
  signed_in: boolean;
}
export interface BotsHelperInstallRouteAnswer {
  ok: boolean;
}
export interface BotsHelperStatusRouteAnswer {
  installed: boolean;
  running: boolean;
  supported: boolean;
}
export interface BotsHelperUninstallRouteAnswer {
  ok: boolean;
}
export interface BotsHfPullCancelRouteAnswer {
  tag: string | null;
  state: null | "checking" | "downloading" | "done" | "error" | "no_ollama" | "cancelled";
  percent: number;
  completed: number;
  total: number;
  error?: string;
  installed?: boolean;
}
export interface BotsHfPullStartRouteAnswer {
  tag: string;
  state: "checking" | "downloading" | "no_ollama" | "cancelled";
  percent: number;
  completed: number;
  total: number;
  error?: string;
  installed?: boolean;
}
export interface BotsHfPullStatusRouteAnswer {
  tag: string | null;
  state: null | "checking" | "downloading" | "done" | "error" | "no_ollama" | "cancelled";
  percent: number;
  completed: number;
  total: number;
  error?: string;
  installed?: boolean;
}
export interface BotsHfSearchRouteAnswer {
  results: {}[];
  error?: string | null;
}
export interface BotsIconPackRouteAnswer {
  icon_pack: string;
}
export interface BotsIconSourceRouteAnswer {
  mime: string;
  data: string;
}
export interface BotsImportFullApplyRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportFullRequestRouteAnswer {
  text: string;
}
export interface BotsImportPasteRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportRunRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    id?: string;
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportScanRouteAnswer {
  agents: {
    id?: string;
    name?: string;
    role?: string;
    exists?: boolean;
    thin?: boolean;
    grok_id?: string;
  }[];
}
export interface BotsImportfromAgentsApplyRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    id?: string;
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportfromAgentsPreviewRouteAnswer {
  ok: boolean;
  error: null | string;
  agents: {
    id: string;
    name: string;
    kind: "skill" | "agent";
    exists: boolean;
    fresh: boolean;
    secrets: number;
    secret_kinds: {
      [k: string]: number;
    };
    role: string;
    origin: string;
    memory: number;
    routines: number;
    preview: string;
    chars: number;
    extra_files: number;
  }[];
  missing: string[];
  warnings: string[];
}
export interface BotsImportfromAgentsRequestRouteAnswer {
  text: string;
}
export interface BotsImportfromAiCancelRouteAnswer {
  state: "idle";
  message: null;
  signin: null;
  text: null;
  preview: null;
  default_name: null;
}
export interface BotsImportfromAiReadyRouteAnswer {
  available: boolean;
  name: "Claude Code" | "Codex";
  kind: "claude_code" | "codex";
  plan: "Claude" | "ChatGPT";
  engine: "claude_code" | "codex";
}
export interface BotsImportfromAiStartRouteAnswer {
  state: "running" | "failed";
  message: string | null;
  signin: null;
  text: null;
  preview: null;
  default_name: null;
}
export interface BotsImportfromAiStatusRouteAnswer {
  state: "idle" | "running" | "done" | "failed";
  message: null | string;
  signin: null | string;
  text: null | string;
  preview: null | {
    ok: true;
    error: null;
    structured: boolean;
    warnings: string[];
    plan: {
      instructions: string;
      skills: {
        name: string;
        what: string;
      }[];
      memory: string[];
      routines: {
        name: string;
        understood: true;
        said_as: string;
        what: string;
        rrule: string;
        when: string;
      }[];
    };
    name: string;
  };
  default_name: null | string;
}
export interface BotsImportfromApplyRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportfromRequestRouteAnswer {
  text: string;
}
export interface BotsImportfromRunRouteAnswer {
  created: {
    id: string;
    name: string;
  }[];
  skipped: {
    id?: string;
    name: string;
    reason: string;
  }[];
  rules: number;
  routines: {
    id: string;
    name: string;
    when: string;
    enabled: boolean;
  }[];
}
export interface BotsImportfromScanRouteAnswer {
  items: {
    id: string;
    name: string;
    kind: "skill" | "agent";
    exists: boolean;
    fresh: boolean;
    secrets: number;
    secret_kinds: {
      [k: string]: number;
    };
    role: string;
    origin: string;
    memory: number;
    routines: number;
    preview: string;
    chars: number;
    extra_files: number;
  }[];
  secrets: number;
}
export interface BotsJobDeleteRouteAnswer {
  deleted: boolean | string;
}
export interface BotsJobMoveHereRouteAnswer {
  job: {
    id: string;
    bot_id: string;
    name: string;
    what: string;
    schedule: {
      rrule: string;
      start?: number;
      times?: string[];
      tz?: string;
    };
    enabled: boolean;
    created_at: number;
    type?: string;
    frequency?: string;
    skip_approvals?: boolean;
    brief?: string;
    apps?: (string[] | string) | null;
    folder?: string;
    device?: Computer | null;
    allowed_tools?: string[];
    last_status?: string | null;
    last_run_at?: number | null;
    next_run_at?: number | null;
    times?: string[];
    when?: string;
    paused?: boolean;
  };
}
export interface BotsJobPauseRouteAnswer {
  job: {
    id: string;
    bot_id: string;
    name: string;
    what: string;
    schedule: {
      rrule: string;
      start?: number;
      times?: string[];
      tz?: string;
    };
    enabled: boolean;
    created_at: number;
    type?: string;
    frequency?: string;
    skip_approvals?: boolean;
    brief?: string;
    apps?: (string[] | string) | null;
    folder?: string;
    device?: Computer | null;
    allowed_tools?: string[];
    last_status?: string | null;
    last_run_at?: number | null;
    next_run_at?: number | null;
    times?: string[];
    when?: string;
    paused?: boolean;
  };
}
export interface BotsJobRunNowRouteAnswer {
  ok: boolean;
  run: {
    id: string;
  } | null;
  already_running: boolean;
}
export interface BotsJobSaveRouteAnswer {
  job: {
    id: string;
    bot_id: string;
    name: string;
    what: string;
    schedule: {
      rrule: string;
      start?: number;
      times?: string[];
      tz?: string;
    };
    enabled: boolean;
    created_at: number;
    type?: string;
    frequency?: string;
    skip_approvals?: boolean;
    catch_up?: boolean;
    brief?: string;
    apps?: (string[] | string) | null;
    folder?: string;
    device?: Computer | null;
    allowed_tools?: string[];
    last_status?: string | null;
    last_run_at?: number | null;
    next_run_at?: number | null;
    times?: string[];
    when?: string;
    paused?: boolean;
  };
}
export interface BotsJobsRouteAnswer {
  jobs: {
    id: string;
    bot_id: string;
    name: string;
    what: string;
    schedule: {
      rrule: string;
      start?: number;
      times?: string[];
      tz?: string;
    };
    enabled: boolean;
    created_at: number;
    type?: string;
    frequency?: string;
    skip_approvals?: boolean;
    catch_up?: boolean;
    missed_at?: number | null;
    brief?: string;
    apps?: (string[] | string) | null;
    folder?: string;
    device?: Computer | null;
    allowed_tools?: string[];
    last_status?: string | null;
    last_run_at?: number | null;
    next_run_at?: number | null;
    times?: string[];
    when?: string;
    paused?: boolean;
  }[];
}
export interface BotsKeySaveRouteAnswer {
  ok: boolean;
  view?: ModelView;
  error?: {
    message: string;
    hint: null | string;
  };
}
export interface BotsListRouteAnswer {
  bots: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
    ai: string;
    model: string | null;
    active_run_id: string | null;
    active_job_id: string | null;
    pending_approvals: number;
    last_message: {
      text: string;
      role: string;
      created_at: number;
      run_id?: string | null;
    } | null;
    effort?: string | null;
    live?: boolean;
    instructions?: string;
    bot_account?: string;
  }[];
  teams: {
    id: string;
    name: string;
    groups?: {
      name: string;
      bots: string[];
    }[];
  }[];
  rail_pins: string[] | null;
  icon_pack: string;
  device: Computer;
  name_prompt_done: boolean;
  folder: string;
}
export interface BotsMarketCatalogRouteAnswer {
  bots: {}[];
  teamServer?: false;
}
export interface BotsMarketInstallRouteAnswer {}
export interface BotsMarketListingRouteAnswer {}
export interface BotsMarketListingsRouteAnswer {
  listings: {}[];
}
export interface BotsMarketOwnedRouteAnswer {
  signedIn: boolean;
  purchases: {
    botId: string;
    installedId?: string | null;
    version?: string | number | null;
    updateAvailable?: boolean;
    canRate?: boolean;
    useCount?: number;
  }[];
}
export interface BotsMarketPreviewRouteAnswer {}
export interface BotsMarketPublishRouteAnswer {
  id: string;
  status: string;
}
export interface BotsMarketRateRouteAnswer {}
export interface BotsMarketRemoveRouteAnswer {}
export interface BotsMarketSaveRouteAnswer {
  id: string;
  status: string;
}
export interface BotsMarketTermsRouteAnswer {}
export interface BotsMarketUpdateRouteAnswer {}
export interface BotsMemoriesPageRouteAnswer {
  memories: {
    id?: number;
    text?: string;
    fact?: string;
    kind?: string;
    status?: string;
    sourcePath?: string;
    sourceTitle?: string;
    entities?: unknown[];
    createdAt?: number;
    updatedAt?: number;
    confidence?: number;
    importance?: number;
  }[];
  more: boolean;
}
export interface BotsMemoryRouteAnswer {
  mine: {
    id?: number;
    rule_id?: string;
    fact?: string;
    entities?: unknown[];
    source?: string;
    source_path?: null;
    updated_at?: number;
  }[];
  related: {
    id?: number;
    rule_id?: string;
    fact?: string;
    entities?: unknown[];
    source?: null;
    source_path?: null;
    updated_at?: number;
  }[];
  memory_md: string;
  memory_path: string;
  available: boolean;
  error: null;
}
export interface BotsMemoryDeleteRouteAnswer {
  ok: boolean;
  deleted: boolean;
}
export interface BotsMemoryEditRouteAnswer {
  ok: boolean;
  updated: boolean;
}
export interface BotsMemoryEngineRouteAnswer {
  kind: string;
  host: null | string;
}
export interface BotsMemoryLinkRouteAnswer {
  ok: boolean;
  entities: {
    id?: number;
    canonicalKey?: string;
    displayName?: string;
    type?: string;
  }[];
}
export interface BotsMemoryLinksRouteAnswer {
  entities: {
    id?: number;
    canonicalKey?: string;
    displayName?: string;
    type?: string;
  }[];
}
export interface BotsMemoryMdSaveRouteAnswer {
  ok: boolean;
  memory_path: string;
}
export interface BotsMemorySourcesRouteAnswer {
  kinds: {
    kind?: string;
    count?: number;
    lastAt?: number;
  }[];
  folders: {
    path?: string;
    name?: string;
    obsidian?: boolean;
    count?: number;
  }[];
}
export interface BotsMemoryUseServerRouteAnswer {
  ok: boolean;
  error?: string;
  engine?: {
    kind: string;
    host: string;
  };
}
export interface BotsMetaSetRouteAnswer {
  name_prompt_done: string;
}
export interface BotsModelDownloadRouteAnswer {
  ok: boolean;
  error?: {
    message: string;
    hint: string | null;
  };
  download?: {
    label: string;
    percent: number;
    done: boolean;
    error: null;
  };
}
export interface BotsModelDownloadStatusRouteAnswer {
  download: {
    label: string;
    percent: number;
    done: boolean;
    error: null;
  };
  view?: ModelView;
}
export interface BotsModelTestRouteAnswer {
  verdict: string;
  steps: {
    id?: string;
    label?: string;
    ok?: boolean | null;
    skipped?: boolean;
    detail?: string;
  }[];
  error: null | {
    message: string;
    hint: string;
  };
}
export interface BotsOutlookStatusRouteAnswer {
  available: boolean;
  product_name: string;
  platform: string;
  last_draft_at: number | null;
  model: {
    label: string;
    region?: string;
  } | null;
  last_error: string | null;
}
export interface BotsOutputsRouteAnswer {
  files: {
    path: string;
    name: string;
    kind: string;
    modified: number;
    size: number;
    url?: string;
  }[];
  counts: {
    [k: string]: number;
  };
  total: number;
}
export interface BotsOwnApiDuplicateRouteAnswer {
  ok: boolean;
  id: string;
}
export interface BotsOwnApiRemoveRouteAnswer {
  ok: boolean;
  error?: {
    code: string;
    message: string;
    hint: string;
  };
}
export interface BotsOwnApiRenameRouteAnswer {
  ok: boolean;
  error?: {
    code: string;
    message: string;
    hint?: string;
  };
}
export interface BotsOwnCheckRouteAnswer {
  ok: boolean;
  model?: {
    name: string;
    repo: string;
    params_b: number;
    tools: boolean | null;
    format: string;
    gguf_quant: null | string;
    prequant: null | string;
  };
  quant?: string;
  quants?: string[];
  by?: {
    q4?: {
      rows?: unknown[];
      rec?: string | null;
      need_gb?: number;
      wake_s?: number;
      files_gb?: number;
    };
    q8?: {
      rows?: unknown[];
      rec?: string | null;
      need_gb?: number;
      wake_s?: number;
      files_gb?: number;
    };
    full: {
      rows?: unknown[];
      rec?: string | null;
      need_gb?: number;
      wake_s?: number;
      files_gb?: number;
    };
  };
  warning?: null | {
    code: string;
    message: string;
    hint: string;
  };
  variants?: unknown[];
  disk_plan?: {
    action: "use" | "adopt" | "new" | "none";
    note: string;
  } | null;
  error?: {
    code: string;
    message: string;
    hint: string;
  };
}
export interface BotsOwnConnectRouteAnswer {
  ok: boolean;
  account?: {
    balance: number;
  };
  error?: {
    code: string;
    message: string;
    hint?: string;
  };
}
export interface BotsOwnCreateRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnDisconnectRouteAnswer {
  ok: boolean;
}
export interface BotsOwnDiskDeleteRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnDuplicateRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnRemoveRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnRetryRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnSleepRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnUpdateRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsOwnViewRouteAnswer {
  ok: boolean;
  connected: boolean;
  configs: {
    id: string;
    status: string;
    cap_usd?: number;
    keep_awake?: boolean;
    near_cap?: boolean;
    month?: {
      total: number;
      awake: number;
    };
  }[];
  api_configs: {
    id?: string;
    name?: string;
    host?: string;
    model_id?: string;
    base_url?: string;
    needs_key?: boolean;
    key_holder?: "keyring" | "file" | null;
  }[];
  month: null | {
    total: number;
    caps: number;
  };
  notices: {
    code: "credit" | "limit" | "billing";
    id: string;
    title: string;
    text: string;
  }[];
  volume?: {
    name: string;
    adopted: boolean;
    size: number;
    used: {
      repo: string;
      names: string[];
      gb: number;
    }[];
    price_gb: number;
    dc: string;
    type: "STANDARD" | "HIGH_PERFORMANCE";
  };
  key_holder?: "keyring" | "file" | null;
  account?: {
    balance: number;
  };
  account_error?: {
    code: string;
    message: string;
    hint: string;
  };
}
export interface BotsOwnWakeRouteAnswer {
  ok: boolean;
  id?: string;
  error?: {
    message: string;
    code?: string;
    hint?: string | null;
  };
}
export interface BotsPreviewOfficeRouteAnswer {
  sheets?: {
    name?: string;
    rows?: unknown[][];
  }[];
  type?: string;
  paragraphs?: string[];
  slides?: string[];
}
export interface BotsPrewarmRouteAnswer {
  ok: boolean;
  warmed: boolean;
}
export interface BotsProjectSetRouteAnswer {
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
}
export interface BotsRailPinsRouteAnswer {
  pins: string[];
}
export interface BotsRetryNowRouteAnswer {
  ok: true;
  run: {
    id: string;
  };
}
export interface BotsRoutineCostsRouteAnswer {
  totals: {
    cost_usd: number | null;
    tokens: number | null;
    runs: number;
    avg_ms?: number | null;
    max_ms?: number | null;
    timed_runs?: number;
  };
  routines: {
    [k: string]: {
      cost_usd: number | null;
      tokens: number | null;
      runs: number;
      avg_ms?: number | null;
      max_ms?: number | null;
      timed_runs?: number;
    };
  };
}
export interface BotsRunstateRouteAnswer {
  live: {
    run_id: string;
    started_at?: number | null;
    followups?: unknown[];
  } | null;
  running: {
    run_id: string;
    started_at?: number | null;
    followups?: unknown[];
  }[];
  queued: {
    run_id: string;
    position: number;
    message_id?: number | null;
  }[];
  asks: {
    run_id: string;
    status: string;
  }[];
  closed: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  names: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  pins: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  unread: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  snooze: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  keep: {
    [k: string]: number | (string | number | boolean | null)[];
  };
  skips: {
    [k: string]: number | (string | number | boolean | null)[];
  };
}
export interface BotsSearchRouteAnswer {
  results: {
    id: number;
    bot_id: string;
    role: string;
    text: string;
    created_at: number;
    run_id?: string | null;
    data?: {};
    kind?: string | null;
  }[];
}
export interface BotsSendRouteAnswer {
  message: {
    id: number;
    bot_id: string;
    role: string;
    text: string;
    run_id: string | null;
    created_at: number;
    data: {
      run_id?: string;
      for_run?: string;
      folded_into?: string;
      streaming?: boolean;
      status?: string;
      title?: string;
      steps?: {
        id: string;
        name: string;
        label?: string;
        status?: string;
        summary?: string;
      }[];
      attachments?: string[];
      context_threads?: {}[];
      from_bot?: {
        id?: string;
        name?: string;
        bot_id?: string;
        run_id?: string;
        bot_name?: string;
      };
    };
    kind?: string | null;
  };
  run: {
    id: string;
    status?: string;
  };
  queued?: boolean;
  steered?: boolean;
  steer_fallback?: boolean;
}
export interface BotsServerAddRouteAnswer {
  server?: {
    name: string;
    command: string;
    args: string[];
    status: string;
    error: null | string;
    tools: {
      name?: string;
      description?: string;
      changes?: boolean;
    }[];
  };
  ok?: boolean;
  view?: ModelView;
  needs_key?: boolean;
  error?: {
    message: string;
    hint?: string;
  };
}
export interface BotsServerRefreshRouteAnswer {
  view: ModelView;
}
export interface BotsServerSetRouteAnswer {
  view: ModelView;
}
export interface BotsServersDetectRouteAnswer {
  found: {
    name?: string;
    address?: string;
    ok?: boolean;
    here?: boolean;
    from_admin?: boolean;
    models?: number;
    tool_models?: number;
    saved?: boolean;
  }[];
  allowed: boolean;
}
export interface BotsSetIconRouteAnswer {
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
}
export interface BotsShipRouteAnswer {
  emails: {
    message_id: number;
    run_id: string;
    reply: boolean;
    from: string | null;
    to: string[];
    cc: string[];
    subject: string;
    body: string;
  }[];
  content: {}[];
  files: {
    run_id: string;
    files: {
      path: string;
      op: string;
      added: number;
      removed: number;
      state: string;
      undone: boolean;
      hunks?: {
        old_start: number;
        new_start: number;
        lines: {
          t: string;
          s: string;
        }[];
      }[];
      truncated?: boolean;
    }[];
    other: {
      path: string;
      why?: string;
    }[];
  }[];
  code: {
    run_id: string;
    branch: string;
    base: string;
    files?: {}[];
    other?: {
      path: string;
      why?: string;
    }[];
    commits?: number;
    title?: string;
    folder?: string;
  }[];
}
export interface BotsStopRouteAnswer {
  stopped: boolean;
}
export interface BotsStrategyRefreshRouteAnswer {
  created: string[];
  kept: string[];
}
export interface BotsTaskCloseRouteAnswer {
  stamp: number;
}
export interface BotsTaskReopenRouteAnswer {
  stamp: number;
}
export interface BotsTaskelGetRouteAnswer {
  connected: boolean;
  enabled: boolean;
  user: string | {} | null;
  hint: string | null;
  app_url: string;
  holder?: "keyring" | "file" | null;
}
export interface BotsTaskelSetRouteAnswer {
  connected: boolean;
  enabled: boolean;
  user: string | {} | null;
  hint: string | null;
  app_url: string;
  holder?: "keyring" | "file" | null;
}
export interface BotsTeamRulesRouteAnswer {
  team: string | {} | null;
  admin: boolean;
  rules: {} | null;
}
export interface BotsThinkRouteAnswer {
  available: boolean;
  on: boolean;
}
export interface BotsThreadDeleteRouteAnswer {
  deleted: number;
}
export interface BotsThreadKeepRouteAnswer {
  stamp: number;
}
export interface BotsThreadPinRouteAnswer {
  stamp: number;
}
export interface BotsThreadPreviewRouteAnswer {
  lines: {
    role: string;
    text: string;
  }[];
}
export interface BotsThreadRenameRouteAnswer {
  stamp: number;
}
export interface BotsThreadSkipRouteAnswer {
  stamp: number;
}
export interface BotsThreadSnoozeRouteAnswer {
  stamp: number;
}
export interface BotsThreadUnreadRouteAnswer {
  stamp: number;
}
export interface BotsThreadsArchiveRouteAnswer {
  threads: {
    run: string;
    runs: string[];
    status: "needs" | "live" | "queued" | "done";
    end: string | null;
    unread: boolean;
    closed: boolean;
    title: string;
    at: number;
    asked_by: string | null;
    held: boolean;
    bot_id: string;
  }[];
}
export interface BotsThreadsOverviewRouteAnswer {
  bots: {
    [k: string]: {
      run: string;
      runs: string[];
      status: "needs" | "live" | "queued" | "done";
      end: string | null;
      unread: boolean;
      closed: boolean;
      title: string;
      at: number;
      asked_by: string | null;
    }[];
  };
  at: number;
}
export interface BotsThreadsPickRouteAnswer {
  threads: {
    bot_id: string;
    run: string;
    title: string;
    bot_name: string;
    own: boolean;
    at: number;
  }[];
}
export interface BotsThreadsSearchRouteAnswer {
  threads: {
    run: string;
    runs: string[];
    status: "needs" | "live" | "queued" | "done";
    end: string | null;
    unread: boolean;
    closed: boolean;
    title: string;
    at: number;
    asked_by: string | null;
    bot_id: string;
  }[];
}
export interface BotsUpdateRouteAnswer {
  bot: {
    id: string;
    name: string;
    role: string;
    team: string | null;
    is_standard: boolean;
    avatar: {
      emoji?: string;
      tint?: string;
      pack?: string;
      pic?: string;
      cut?: string;
      src?: string;
      v?: number;
    };
    folder: string;
    project: {
      path: string;
      home: string;
      git: boolean;
      default_branch?: string;
    } | null;
    skip_approvals: boolean;
    apps: string[] | "all";
    permissions: {
      level?: string;
      trusted_apps?: string[];
      ask_before?: string[];
      allowed_tools?: string[];
    };
    paused: boolean;
    created_at: number;
  };
}
export interface BotsUsageRouteAnswer {
  windows: {
    today: {
      tokens?: number;
      cost_usd?: null | number;
      est?: {};
      runs?: number;
      tracked?: number;
    };
    d7: {
      tokens?: number;
      cost_usd?: number | null;
      est?: {};
      runs?: number;
      tracked?: number;
    };
    d30: {
      tokens?: number;
      cost_usd?: number | null;
      est?: {};
      runs?: number;
      tracked?: number;
    };
  };
  by_day: {
    day?: string;
    tokens?: number;
    cost_usd?: null | number;
  }[];
  by_bot: {
    id?: string;
    name?: string | null;
    tokens?: number;
    cost_usd?: number | null;
    est?: {};
    runs?: number;
    tracked?: number;
  }[];
  more_bots: number;
  by_model: {
    id?: string;
    ai?: string;
    tokens?: number;
    cost_usd?: number | null;
    est?: {};
    runs?: number;
    tracked?: number;
  }[];
}
export interface BotsWaitRouteAnswer {
  events: {
    seq: number;
    type: string;
    data: {};
  }[];
  active: boolean;
}
export interface BuildIndexRouteAnswer {
  count: number;
  root: string;
}
export interface DiscoverGetRouteAnswer {
  niches: string[];
  suggestions: DiscoverySuggestion[];
  summary: string;
}
export interface DiscoverReactRouteAnswer {
  fact: string | null;
  memorySaved: boolean;
}
export interface MemoriesListRouteAnswer {
  count: number;
  embedError?: string;
  memories: Items[];
  model?: string;
  semantic?: boolean;
}
export interface MemoryStatsRouteAnswer {
  active: number;
  byStatus: {
    active?: number;
    superseded?: number;
    [k: string]: number | undefined;
  };
  total: number;
}
export interface PackAddMemoriesRouteAnswer {
  added: number;
  pack: {
    attribution: string;
    description: string;
    files: {
      id: string;
      installedPath: string | null;
      title: string;
    }[];
    forks: {
      chosen: string | number | null;
      id: string;
      options: {
        id: string;
        label: string;
      }[];
      question: string;
    }[];
    id: string;
    memories: {
      added: boolean;
      entities: string[];
      fact: string;
      file: null | string;
      fork: null | string;
      id: string;
      kind: string;
      locked: boolean;
    }[];
    name: string;
    niches: string[];
  };
}
export interface PackAnswerForkRouteAnswer {
  chosen: string;
  pack: {
    attribution: string;
    description: string;
    files: {
      id: string;
      installedPath: string | null;
      title: string;
    }[];
    forks: {
      chosen: string;
      id: string;
      options: {
        id: string;
        label: string;
      }[];
      question: string;
    }[];
    id: string;
    memories: {
      added: boolean;
      entities: string[];
      fact: string;
      file: null | string;
      fork: null | string;
      id: string;
      kind: string;
      locked: boolean;
    }[];
    name: string;
    niches: string[];
  };
}
export interface PackGetRouteAnswer {
  pack: {
    attribution: string;
    description: string;
    files: {
      id: string;
      installedPath: string | null;
      title: string;
    }[];
    forks: {
      chosen: string | number | null;
      id: string;
      options: {
        id: string;
        label: string;
      }[];
      question: string;
    }[];
    id: string;
    memories: {
      added: boolean;
      entities: string[];
      fact: string;
      file: null | string;
      fork: null | string;
      id: string;
      kind: string;
      locked: boolean;
    }[];
    name: string;
    niches: string[];
  };
}
export interface PacksListRouteAnswer {
  packs: {
    attribution: string;
    counts: {
      files: number;
      memories: number;
    };
    description: string;
    id: string;
    name: string;
    niches: string[];
    state: {
      added: number;
      totalAvailable: number;
    };
  }[];
  recommended: unknown[];
}
export interface StatusRouteAnswer {
  aiMode: AiMode;
  cloud: {
    cloudModel: string | null;
    hasKey: boolean;
    provider: string;
    ready: boolean;
  };
  memory: {
    active: number;
  };
  ollama: {
    chatModel: string;
    embedModel: string;
    host: string;
    provider: string;
    running: boolean;
  };
}
